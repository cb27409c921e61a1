#!/usr/bin/env node
// Runs the browser build's WebAssembly under Node, headless, with the game's own
// command line: node web/nightward-node.mjs --headless --scene Level_1 --autoplay
//
// The content folder is mounted at /content (where the build looks for it) and
// the game's data folder (settings, saves) at /data, from a fresh temporary
// folder unless --data-dir DIR names a host folder (then a second run continues from it).
// NIGHTWARD_WEB_BUILD names the folder of nightward.js (default: build/web/web).
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const buildDir = path.resolve(process.env.NIGHTWARD_WEB_BUILD || path.join(root, "build", "web", "web"));
const script = path.join(buildDir, "nightward.js");
if (!fs.existsSync(script)) {
  console.error(`nightward-node: ${script} not found; build it with: cmake --preset web && cmake --build --preset web`);
  process.exit(2);
}

const args = process.argv.slice(2);
let dataDir = null;
let keepData = false;
const gameArgs = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === "--data-dir") {
    if (i + 1 >= args.length) {
      console.error("nightward-node: --data-dir needs a folder");
      process.exit(2);
    }
    // A host folder: mounted at /data, and the game told to keep its data there.
    dataDir = path.resolve(args[++i]);
    keepData = true;
    gameArgs.push("--data-dir", "/data");
  } else {
    gameArgs.push(args[i]);
  }
}
if (dataDir === null) dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "nightward-web-"));
fs.mkdirSync(dataDir, { recursive: true });
const contentDir = path.resolve(process.env.NIGHTWARD_CONTENT || path.join(root, "content"));

const started = process.hrtime.bigint();
globalThis.Module = {
  arguments: gameArgs,
  // The wasm file is read here: 3.1.6's loader would otherwise try fetch() on a file path.
  wasmBinary: fs.readFileSync(path.join(buildDir, "nightward.wasm")),
  print: (line) => process.stdout.write(line + "\n"),
  printErr: (line) => process.stderr.write(line + "\n"),
  preRun: [
    () => {
      const { FS, ENV } = globalThis.Module;
      FS.mkdir("/content");
      FS.mount(FS.filesystems.NODEFS, { root: contentDir }, "/content");
      FS.mkdir("/data");
      FS.mount(FS.filesystems.NODEFS, { root: dataDir }, "/data");
      ENV.XDG_DATA_HOME = "/data";
    },
  ],
  onRuntimeInitialized: () => {
    globalThis.Module.callMain(gameArgs);
  },
  onExit: (code) => {
    if (process.env.NIGHTWARD_WEB_TIMING) {
      const seconds = Number(process.hrtime.bigint() - started) / 1e9;
      process.stderr.write(`nightward-node: ${seconds.toFixed(2)} s\n`);
    }
    if (!keepData) fs.rmSync(dataDir, { recursive: true, force: true });
    process.exitCode = code;
  },
};
// The script reads a global Module, so it runs in the global scope (not as a
// CommonJS module, whose own "var Module" would hide this one), with the two
// CommonJS names it uses.
globalThis.require = createRequire(script);
globalThis.__dirname = buildDir;
vm.runInThisContext(fs.readFileSync(script, "utf8"), { filename: script });
