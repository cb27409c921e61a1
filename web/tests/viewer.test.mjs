// The viewer scheme in Chromium with the phone's orientation overridden through
// the DevTools protocol (emulated sensors): turning the phone turns the head,
// and holding it still keeps the view still. Screenshots go to build/web/shots/.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { browserForFile, change, collectLog, frame, settledFrame, shotDir, sleep, waitForLine } from "./browser.mjs";

const suite = browserForFile();
const ready = suite.ready;

test("viewer: the phone's orientation turns the head", { skip: !ready && "needs the built page and chromium", timeout: 180000 }, async () => {
  const context = await suite.env.browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true,
                                                 deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = collectLog(page);
  const cdp = await context.newCDPSession(page);
  // Upright, facing the alpha origin: the phone held in front of the eyes.
  const orient = (alpha) => cdp.send("DeviceOrientation.setDeviceOrientationOverride", { alpha, beta: 90, gamma: 0 });
  await orient(0);
  await page.goto(suite.env.url + "?scheme=viewer&scene=Level_1");
  await waitForLine(log, /^Go To Stage 1$/, 90000);
  const { view: b, moved: still } = await settledFrame(page, 141, 65);
  await page.screenshot({ path: path.join(shotDir, "viewer-1-ahead.png") });
  for (let alpha = 5; alpha <= 40; alpha += 5) {  // turning left, as a head turns, over about a second
    await orient(alpha);
    await sleep(120);
  }
  await sleep(800);
  const c = await frame(page, 141, 65);
  await page.screenshot({ path: path.join(shotDir, "viewer-2-turned.png") });
  console.log(`view change (normalised): held still ${still.toFixed(2)}, turned 40 degrees ${change(b, c).toFixed(2)}`);
  assert.ok(change(b, c) > 2 * still + 0.1, "turning the phone turns the view");
  await context.close();
});
