// A gamepad through the Gamepad API, in the headset scheme where the pad stands
// in for the headset's controller: its right stick turns the head. The pad is a
// stand-in injected into the page (navigator.getGamepads answers with it):
// headless Chromium has no gamepad of its own.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { collectLog, findChromium, shotDir, siteDir, start, stop, waitForLine } from "./browser.mjs";

const ready = fs.existsSync(path.join(siteDir, "nightward-page.wasm")) && findChromium() !== null;
let env;
before(async () => {
  if (!ready) return;
  fs.mkdirSync(shotDir, { recursive: true });
  env = await start();
});
after(async () => {
  if (env) await stop(env);
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function frame(page) {
  return page.evaluate(() => {
    const c = document.createElement("canvas");
    c.width = 128;
    c.height = 72;
    const g = c.getContext("2d");
    g.drawImage(document.getElementById("canvas"), 0, 0, c.width, c.height);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const out = [];
    for (let i = 0; i < d.length; i += 4) out.push((d[i] + d[i + 1] + d[i + 2]) / 3);
    return out;
  });
}
function normalise(v) {
  const mean = v.reduce((a, b) => a + b, 0) / v.length;
  const spread = Math.sqrt(v.reduce((a, b) => a + (b - mean) * (b - mean), 0) / v.length) || 1;
  return v.map((x) => (x - mean) / spread);
}
function change(a, b) {
  const [za, zb] = [normalise(a), normalise(b)];
  return za.reduce((sum, v, i) => sum + Math.abs(v - zb[i]), 0) / za.length;
}

test("gamepad: the right stick turns the head in the headset scheme", { skip: !ready && "needs the built page and chromium", timeout: 180000 }, async () => {
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  await context.addInitScript(() => {
    const pad = { id: "stand-in pad (standard)", index: 0, connected: true, mapping: "standard", timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.nightwardPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const page = await context.newPage();
  const log = collectLog(page);
  await page.goto(env.url + "?scheme=headset&scene=Level_1");
  await waitForLine(log, /^Go To Stage 1$/, 90000);
  await waitForLine(log, /^Gamepad connected: stand-in pad/, 30000);
  await sleep(3000);
  const a = await frame(page);
  await sleep(1000);
  const b = await frame(page);
  await page.screenshot({ path: path.join(shotDir, "gamepad-1-ahead.png") });
  await page.evaluate(() => { window.nightwardPad.axes[2] = 1; window.nightwardPad.timestamp += 1; });
  await sleep(1200);
  await page.evaluate(() => { window.nightwardPad.axes[2] = 0; window.nightwardPad.timestamp += 1; });
  await sleep(500);
  const c = await frame(page);
  await page.screenshot({ path: path.join(shotDir, "gamepad-2-turned.png") });
  console.log(`view change (normalised): held still ${change(a, b).toFixed(2)}, right stick ${change(b, c).toFixed(2)}`);
  assert.ok(change(b, c) > 2 * change(a, b) + 0.1, "the right stick turns the head");
  await context.close();
});
