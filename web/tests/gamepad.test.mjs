// A gamepad through the Gamepad API, in the headset scheme where the pad stands
// in for the headset's controller: its right stick turns the head. The pad is a
// stand-in injected into the page (navigator.getGamepads answers with it):
// headless Chromium has no gamepad of its own.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { browserForFile, change, collectLog, frame, settledFrame, shotDir, sleep, waitForLine } from "./browser.mjs";

const suite = browserForFile();
const ready = suite.ready;

test("gamepad: the right stick turns the head in the headset scheme", { skip: !ready && "needs the built page and chromium", timeout: 180000 }, async () => {
  const context = await suite.env.browser.newContext({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 1 });
  await context.addInitScript(() => {
    const pad = { id: "stand-in pad (standard)", index: 0, connected: true, mapping: "standard", timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.nightwardPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const page = await context.newPage();
  const log = collectLog(page);
  await page.goto(suite.env.url + "?scheme=headset&scene=Level_1");
  await waitForLine(log, /^Go To Stage 1$/, 90000);
  await waitForLine(log, /^Gamepad connected: stand-in pad/, 30000);
  const { view: b, moved: still } = await settledFrame(page, 128, 72);
  await page.screenshot({ path: path.join(shotDir, "gamepad-1-ahead.png") });
  await page.evaluate(() => { window.nightwardPad.axes[2] = 1; window.nightwardPad.timestamp += 1; });
  await sleep(1200);
  await page.evaluate(() => { window.nightwardPad.axes[2] = 0; window.nightwardPad.timestamp += 1; });
  await sleep(500);
  const c = await frame(page, 128, 72);
  await page.screenshot({ path: path.join(shotDir, "gamepad-2-turned.png") });
  console.log(`view change (normalised): held still ${still.toFixed(2)}, right stick ${change(b, c).toFixed(2)}`);
  assert.ok(change(b, c) > 2 * still + 0.1, "the right stick turns the head");
  await context.close();
});
