// The page in a phone-sized Chromium with real touch events: consent, New Game,
// a slot and Standard play reach Level_1 and save the slot into IndexedDB; a
// finger on the stick walks, one on the look pad turns, both at once do both;
// a reload continues from the slot. Screenshots go to build/web/shots/.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { browserForFile, change, collectLog, frame, settledFrame, shotDir, sleep, waitForLine } from "./browser.mjs";

const suite = browserForFile();
const ready = suite.ready;
const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
// Where the menu's buttons and the touch controls sit on a 390x844 portrait screen (CSS pixels).
const at = {
  agree: [105, 463], newGame: [195, 280], slot1: [195, 246], standard: [195, 316],
  adClose: [235, 55], pauseContinue: [195, 304], stick: [222, 620], look: [300, 250],
};

async function open(context, query = "") {
  const page = await context.newPage();
  const log = collectLog(page);
  await page.goto(suite.env.url + query);
  await waitForLine(log, /^Path : /, 90000);
  await sleep(1500);  // the menu's first frames
  return { page, log };
}

// A finger down long enough for a slow software-rendered frame to see it, then up.
async function tap(page, [x, y], settleMs = 1500) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 0 }] });
  await sleep(250);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
  await sleep(settleMs);
}

// Fingers as the browser reports them: each stroke is [from, to] in CSS pixels,
// moved together in steps and then held before they lift.
async function drag(page, strokes, { steps = 12, stepMs = 40, holdMs = 800 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const points = (t) => strokes.map(([[x0, y0], [x1, y1]], id) => ({ x: x0 + (x1 - x0) * t, y: y0 + (y1 - y0) * t, id }));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(0) });
  for (let i = 1; i <= steps; ++i) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(i / steps) });
    await sleep(stepMs);
  }
  await sleep(holdMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

const exists = (page, file) => page.evaluate((f) => Module.FS.analyzePath(f).exists, file);

// The keys IndexedDB holds for the data folder (what survives a closed tab): its database is named after the mount point.
const storedKeys = (page) => page.evaluate(() => new Promise((resolve) => {
  const request = indexedDB.open("/data");
  request.onerror = () => resolve(["(open failed: " + request.error + ")"]);
  request.onsuccess = () => {
    try {
      const keys = request.result.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => {
        request.result.close();
        resolve(keys.result.map(String));
      };
      keys.onerror = () => resolve(["(read failed: " + keys.error + ")"]);
    } catch (e) {
      request.result.close();
      resolve(["(" + e.message + ")"]);
    }
  };
}));

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotDir, name + ".png") });
}

test("touch: menu to Level_1, walk, turn, saved slot, reload continues", { skip: !ready && "needs the built page and chromium", timeout: 300000 }, async () => {
  const context = await suite.env.browser.newContext(phone);
  let { page, log } = await open(context);
  await shot(page, "touch-1-consent");
  await tap(page, at.agree);
  // The first frames may stall (shaders, the first scene): a tap lost there is given again.
  if (!(await exists(page, "/data/nightward/ad-consent"))) await tap(page, at.agree);
  assert.ok(await exists(page, "/data/nightward/ad-consent"), "the consent answer is kept");
  await tap(page, at.newGame);
  await shot(page, "touch-2-slots");
  await tap(page, at.slot1);
  await shot(page, "touch-3-how");
  await tap(page, at.standard, 500);
  await waitForLine(log, /^Saved!$/, 60000);
  await waitForLine(log, /^Go To Stage 1$/, 60000);
  await sleep(2500);
  await tap(page, at.adClose);
  await shot(page, "touch-4-level1");

  // The first save reaches IndexedDB (the slot's record, not just the in-memory file).
  let keys = [];
  for (let i = 0; i < 50 && !keys.some((k) => k.includes("/saves/")); ++i) {
    await sleep(200);
    keys = await storedKeys(page);
  }
  assert.ok(keys.some((k) => k.includes("/saves/")), "a save record in IndexedDB; keys: " + keys.join(", "));

  const { view: still1, moved: idle } = await settledFrame(page, 65, 141);

  await drag(page, [[at.stick, [at.stick[0], at.stick[1] - 90]]], { holdMs: 1500 });
  const walked = await frame(page, 65, 141);
  await shot(page, "touch-5-walked");
  await drag(page, [[at.look, [at.look[0] - 150, at.look[1]]]], { holdMs: 200 });
  await sleep(300);
  const turned = await frame(page, 65, 141);
  await shot(page, "touch-6-turned");
  await drag(page, [[at.stick, [at.stick[0], at.stick[1] - 90]], [at.look, [at.look[0] + 150, at.look[1]]]], { holdMs: 800 });
  const both = await frame(page, 65, 141);
  console.log(`view change (normalised): idle ${idle.toFixed(2)}, walk ${change(still1, walked).toFixed(2)}, ` +
              `turn ${change(walked, turned).toFixed(2)}, walk and turn ${change(turned, both).toFixed(2)}`);
  assert.ok(change(still1, walked) > 2 * idle + 0.1, "walking with the stick moves the view");
  assert.ok(change(walked, turned) > 2 * idle + 0.1, "the look pad turns the view");
  assert.ok(change(turned, both) > 2 * idle + 0.1, "two fingers at once walk and turn");

  await page.close();
  ({ page, log } = await open(context));
  await shot(page, "touch-7-reloaded");
  assert.ok(await exists(page, "/data/nightward/ad-consent"), "the consent answer survived the reload");
  const saves = await page.evaluate(() => Module.FS.readdir("/data/nightward/saves").filter((n) => !n.startsWith(".")));
  assert.ok(saves.length > 0, "the save folder came back from IndexedDB");
  await tap(page, at.newGame);
  await shot(page, "touch-8-slots-after-reload");
  await tap(page, at.slot1);  // "Slot 1 - continue"
  const before = log.length;
  await tap(page, at.standard, 500);
  await waitForLine(log, /^Loaded!$/, 60000, before);  // the slot's record read back
  await waitForLine(log, /^Go To Stage 1$/, 60000, before);
  await sleep(3000);
  await shot(page, "touch-9-continued");
  await context.close();
});
