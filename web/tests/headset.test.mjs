// The headset scheme in a WebXR immersive session with an emulated headset: a
// test device injected into the page before it loads (navigator.xr, a layer
// that draws to the canvas, a scripted head pose and controller). The page
// offers "Enter headset"; in the session the head pose turns the view and a
// click at the touchpad's right edge snap-turns it.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { browserForFile, change, collectLog, frame, settledFrame, shotDir, waitForLine } from "./browser.mjs";

const suite = browserForFile();
const ready = suite.ready;

// The emulated headset: one immersive session, a layer the size of the page
// that draws to the canvas, a head pose and a right-hand controller the test sets.
function emulatedHeadset() {
  const pageFrame = window.requestAnimationFrame.bind(window);
  const button = () => ({ pressed: false, touched: false, value: 0 });
  const controller = { axes: [0, 0, 0, 0], buttons: Array.from({ length: 6 }, button) };
  const test = { yaw: 0, controller, frames: 0 };
  window.nightwardTestHeadset = test;
  const listeners = {};
  const session = {
    inputSources: [{ handedness: "right", gamepad: controller }],
    updateRenderState() {},
    requestReferenceSpace: async () => ({}),
    addEventListener: (name, f) => { (listeners[name] ||= []).push(f); },
    end: async () => { (listeners.end || []).forEach((f) => f()); },
    requestAnimationFrame: (callback) => pageFrame((time) => {
      test.frames++;
      const half = (test.yaw * Math.PI) / 360;
      callback(time, { getViewerPose: () => ({ transform: { orientation: { x: 0, y: Math.sin(half), z: 0, w: Math.cos(half) } } }) });
    }),
  };
  window.XRWebGLLayer = class {
    constructor() {
      this.framebuffer = null;  // the canvas itself, so the test can look at the frames
      this.framebufferWidth = innerWidth * devicePixelRatio;
      this.framebufferHeight = innerHeight * devicePixelRatio;
    }
  };
  WebGL2RenderingContext.prototype.makeXRCompatible = async () => {};
  Object.defineProperty(navigator, "xr", {
    value: { isSessionSupported: async (mode) => mode === "immersive-vr", requestSession: async () => session },
  });
}

test("headset: in an emulated WebXR session the head pose turns the view and a touchpad click at the right edge snap-turns it", { skip: !ready && "needs the built page and chromium", timeout: 180000 }, async () => {
  const context = await suite.env.browser.newContext({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 1 });
  await context.addInitScript(emulatedHeadset);
  const page = await context.newPage();
  const log = collectLog(page);
  await page.goto(suite.env.url + "?scheme=headset&scene=Level_1");
  await waitForLine(log, /^Go To Stage 1$/, 90000);
  await page.click("#headset");
  await page.waitForFunction(() => window.nightwardHeadset === true && window.nightwardTestHeadset.frames > 10, null, { timeout: 30000, polling: 50 });
  const { view: b, moved: still } = await settledFrame(page, 128, 72);
  await page.screenshot({ path: path.join(shotDir, "headset-1-session.png") });
  // The session's frames, counted: each step waits for the game to draw a few, however slow the machine.
  // Polled on a timer: the page's animation frames belong to the session while it runs.
  const frames = (n) => page.waitForFunction((count) => window.nightwardTestHeadset.frames >= count,
    n, { timeout: 60000, polling: 50 }).then(() => {}, () => {});
  const after = async (n) => frames((await page.evaluate(() => window.nightwardTestHeadset.frames)) + n);
  for (let yaw = 5; yaw <= 40; yaw += 5) {
    await page.evaluate((y) => { window.nightwardTestHeadset.yaw = y; }, yaw);
    await after(1);
  }
  await after(4);
  const c = await frame(page, 128, 72);
  await page.screenshot({ path: path.join(shotDir, "headset-2-head-turned.png") });
  // The thumb at the touchpad's right edge, then a click there.
  await page.evaluate(() => {
    const g = window.nightwardTestHeadset.controller;
    g.axes[0] = 1;
    g.buttons[2] = { pressed: false, touched: true, value: 0 };
  });
  await after(3);
  await page.evaluate(() => { window.nightwardTestHeadset.controller.buttons[2] = { pressed: true, touched: true, value: 1 }; });
  await after(3);
  await page.evaluate(() => {
    const g = window.nightwardTestHeadset.controller;
    g.buttons[2] = { pressed: false, touched: false, value: 0 };
    g.axes[0] = 0;
  });
  await after(10);
  const d = await frame(page, 128, 72);
  await page.screenshot({ path: path.join(shotDir, "headset-3-snap-turned.png") });
  console.log(`view change (normalised): held still ${still.toFixed(2)}, head turned 40 degrees ${change(b, c).toFixed(2)}, ` +
              `touchpad snap ${change(c, d).toFixed(2)}`);
  assert.ok(change(b, c) > 2 * still + 0.1, "turning the head turns the view");
  assert.ok(change(c, d) > 2 * still + 0.1, "a click at the touchpad's right edge snap-turns");
  await context.close();
});
