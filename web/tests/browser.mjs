// Shared set-up of the page tests: the built page served on 127.0.0.1, and
// Debian's Chromium (found on PATH, or CHROMIUM names it) driven by playwright-core,
// WebGL 2 on its software renderer.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = path.resolve(process.env.NIGHTWARD_WEB_BUILD || path.join(here, "..", "..", "build", "web", "web"));
export const shotDir = path.resolve(process.env.NIGHTWARD_WEB_SHOTS || path.join(here, "..", "..", "build", "web", "shots"));

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  return null;
}

export async function start() {
  const server = await serve(siteDir, 0);
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium will not start as root without it
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  return { server, browser, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function stop({ server, browser }) {
  await browser.close();
  await new Promise((r) => server.close(r));
}

// The game's log lines as the page prints them, collected per page.
export function collectLog(page) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  return lines;
}

// The first line from index `from` on that matches; fails after timeoutMs.
export async function waitForLine(lines, pattern, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const hit = lines.slice(from).find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > end) throw new Error(`no log line matching ${pattern} within ${timeoutMs} ms; last lines:\n` +
                                          lines.slice(-15).join("\n"));
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The canvas scaled down to width x height grey values: enough to tell a view
// that moved from one that did not.
export function frame(page, width, height) {
  return page.evaluate(([w, h]) => {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const g = c.getContext("2d");
    g.drawImage(document.getElementById("canvas"), 0, 0, w, h);
    const d = g.getImageData(0, 0, w, h).data;
    const out = [];
    for (let i = 0; i < d.length; i += 4) out.push((d[i] + d[i + 1] + d[i + 2]) / 3);
    return out;
  }, [width, height]);
}

// How different two views are, after each is brought to zero mean and unit
// spread: a flickering lamp brightens or darkens the whole view, which this
// ignores; a view that moved changes its pattern.
function normalise(v) {
  const mean = v.reduce((a, b) => a + b, 0) / v.length;
  const spread = Math.sqrt(v.reduce((a, b) => a + (b - mean) * (b - mean), 0) / v.length) || 1;
  return v.map((x) => (x - mean) / spread);
}
export function change(a, b) {
  const [za, zb] = [normalise(a), normalise(b)];
  return za.reduce((sum, v, i) => sum + Math.abs(v - zb[i]), 0) / za.length;
}

// Waits until the view holds still (a scene's opening fade or a slow first
// frame is over): two views a second apart that differ by less than `still`,
// or the calmest pair seen within timeoutMs. Returns the later view and how
// much the pair differed.
export async function settledFrame(page, width, height, { still = 0.15, timeoutMs = 30000 } = {}) {
  const end = Date.now() + timeoutMs;
  let before = await frame(page, width, height);
  let best = { view: before, moved: Infinity };
  while (Date.now() < end) {
    await new Promise((r) => setTimeout(r, 1000));
    const now = await frame(page, width, height);
    const moved = change(before, now);
    if (moved < best.moved) best = { view: now, moved };
    if (moved < still) break;
    before = now;
  }
  return best;
}

// One browser (and page server) for a test file: started before its tests and
// stopped after them. `ready` is false without the built page or chromium, and
// the tests then skip; `env` is set once the browser runs.
export function browserForFile() {
  const suite = { ready: fs.existsSync(path.join(siteDir, "nightward-page.wasm")) && findChromium() !== null, env: null };
  before(async () => {
    if (!suite.ready) return;
    fs.mkdirSync(shotDir, { recursive: true });
    suite.env = await start();
  });
  after(async () => {
    if (suite.env) await stop(suite.env);
  });
  return suite;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
