// Install and offline: the page offers a manifest, its service worker takes
// over, and with the network gone a new tab still starts the game from the cache.
import assert from "node:assert/strict";
import { test } from "node:test";
import { browserForFile, collectLog, waitForLine } from "./browser.mjs";

const suite = browserForFile();
const ready = suite.ready;

test("offline: once loaded, the game starts without a network", { skip: !ready && "needs the built page and chromium", timeout: 120000 }, async () => {
  const context = await suite.env.browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  let log = collectLog(page);
  await page.goto(suite.env.url);
  await waitForLine(log, /^Path : /, 90000);
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=manifest]").href)).json());
  assert.equal(manifest.display, "fullscreen");
  assert.ok(manifest.icons.length > 0);
  // The worker has cached the page's files once it is active.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  const offline = await context.newPage();
  log = collectLog(offline);
  await offline.goto(suite.env.url);
  await waitForLine(log, /^Path : /, 90000);
  assert.equal(await offline.evaluate(() => window.nightwardReady), true);
  await context.close();
});
