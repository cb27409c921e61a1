// Shared set-up of the page tests: the built page served on 127.0.0.1, and
// Debian's Chromium (found on PATH, or CHROMIUM names it) driven by playwright-core,
// WebGL 2 on its software renderer.
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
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
