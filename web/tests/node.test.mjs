// The web build under Node keeps the desktop's save records: a slot saved by one
// build continues in the other (same record format, same encryption), a second
// web run continues the first's slot, and an empty slot does not pretend to load.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..", "..");
const launcher = path.join(root, "web", "nightward-node.mjs");
const webBuilt = fs.existsSync(path.join(process.env.NIGHTWARD_WEB_BUILD || path.join(root, "build", "web", "web"), "nightward.wasm"));
const native = [process.env.NIGHTWARD_NATIVE, path.join(root, "build", "release", "src", "app", "nightward"),
                path.join(root, "build", "dev", "src", "app", "nightward")].find((p) => p && fs.existsSync(p));

const web = (...args) => spawnSync(process.execPath, [launcher, ...args], { encoding: "utf8", timeout: 120000 });
const desktop = (...args) => spawnSync(native, args, { encoding: "utf8", timeout: 120000 });
const lines = (run) => (run.stdout + run.stderr).split("\n");
const scratch = () => fs.mkdtempSync(path.join(os.tmpdir(), "nightward-web-test-"));

test("web runs: a saved slot continues in the next run; an empty one starts fresh", { skip: !webBuilt && "needs the web build" }, () => {
  const dir = scratch();
  try {
    const first = web("--headless", "--new-game", "1", "--scheme", "touch", "--frames", "120", "--data-dir", dir);
    assert.equal(first.status, 0, first.stderr);
    assert.ok(lines(first).includes("Saved!"));
    const listed = web("saves", "list", "--data-dir", dir);
    assert.equal(listed.status, 0, listed.stderr);
    assert.match(listed.stdout, /^Savegame_1\/Player\s+SaveTypePlayer/m);
    const second = web("--headless", "--continue", "1", "--scheme", "touch", "--frames", "60", "--data-dir", dir);
    assert.equal(second.status, 0, second.stderr);
    assert.ok(lines(second).includes("Loaded!"), "the slot loads");
    const empty = web("--headless", "--continue", "2", "--scheme", "touch", "--frames", "30", "--data-dir", dir);
    assert.ok(lines(empty).includes("Slot 2 holds no game; starting Level_1"));
    assert.ok(!lines(empty).includes("Loaded!"));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("a slot saved by either build continues in the other", { skip: (!webBuilt || !native) && "needs the web and a native build" }, () => {
  for (const [save, load] of [[web, desktop], [desktop, web]]) {
    const dir = scratch();
    try {
      const saved = save("--headless", "--new-game", "1", "--scheme", "touch", "--frames", "120", "--data-dir", dir);
      assert.equal(saved.status, 0, saved.stderr);
      const loaded = load("--headless", "--continue", "1", "--scheme", "touch", "--frames", "60", "--data-dir", dir);
      assert.equal(loaded.status, 0, loaded.stderr);
      assert.ok(lines(loaded).includes("Loaded!"), `${save === web ? "web" : "native"} to ${load === web ? "web" : "native"}`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
});
