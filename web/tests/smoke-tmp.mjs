import { start, stop, collectLog, waitForLine } from "/work/wt/web/web/tests/browser.mjs";
const env = await start();
const ctx = await env.browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const page = await ctx.newPage();
const log = collectLog(page);
const t0 = Date.now();
await page.goto(env.url + (process.argv[2] || ""));
try { await waitForLine(log, /Path : |Level_1|error|stopped/i, 60000); } catch (e) { console.log(e.message); }
console.log("first line after", Date.now() - t0, "ms");
await page.waitForTimeout(4000);
await page.screenshot({ path: "/tmp/smoke.png" });
console.log(log.slice(0, 40).join("\n"));
await stop(env);
