// Browsers that lack what the page uses, emulated by taking the feature away in
// the page before it loads: without WebGL 2 the page says so plainly and does
// not start the game; without IndexedDB (some private modes) it says saves last
// only while the tab is open, and the game runs.
import assert from "node:assert/strict";
import { test } from "node:test";
import { browserForFile, collectLog, waitForLine } from "./browser.mjs";

const suite = browserForFile();
const ready = suite.ready;

const skip = !ready && "needs the built page and chromium";

test("no WebGL 2: a plain message and no game", { skip, timeout: 60000 }, async () => {
  const context = await suite.env.browser.newContext();
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
    };
  });
  const page = await context.newPage();
  await page.goto(suite.env.url);
  await page.waitForSelector("#fatal", { timeout: 30000 });
  assert.match(await page.textContent("#fatal"), /needs WebGL 2/);
  await page.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => typeof window.Module), "undefined", "the game's script is not loaded");
  await context.close();
});

test("no IndexedDB: the page says saves are not kept, and the game runs", { skip, timeout: 90000 }, async () => {
  const context = await suite.env.browser.newContext();
  await context.addInitScript(() => {
    Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
  });
  const page = await context.newPage();
  const log = collectLog(page);
  await page.goto(suite.env.url);
  await waitForLine(log, /^Path : /, 90000);
  assert.match(await page.textContent("#message"), /settings and saves last only while the tab is open/);
  await context.close();
});
