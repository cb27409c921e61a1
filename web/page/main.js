// The page around the game: checks for WebGL 2, shows the download, keeps the
// data folder in IndexedDB, and offers full screen (with the landscape lock
// that a viewer needs). The game's command line comes from the address:
// ?scheme=touch|viewer|viewer-tap|viewer-gamepad|headset|developer, &scene=NAME,
// &arg=... for anything else.
"use strict";

const statusText = document.getElementById("status");
const bar = document.querySelector("#bar > div");
const loading = document.getElementById("loading");
const message = document.getElementById("message");
const fullscreenButton = document.getElementById("fullscreen");
const canvas = document.getElementById("canvas");

function say(text) {
  message.textContent = text;
  message.classList.add("shown");
  console.log("page: " + text);
}

function fatal(text) {
  loading.innerHTML = "";
  const p = document.createElement("p");
  p.id = "fatal";
  p.textContent = text;
  loading.appendChild(p);
  console.log("page: " + text);
}

function hasWebGL2() {
  try {
    return !!document.createElement("canvas").getContext("webgl2");
  } catch (e) {
    return false;
  }
}

function gameArguments() {
  const query = new URLSearchParams(location.search);
  const args = [];
  const touchScreen = matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
  const scheme = query.get("scheme") || (touchScreen ? "touch" : "");
  if (scheme) args.push("--scheme", scheme);
  if (query.get("scene")) args.push("--scene", query.get("scene"));
  for (const a of query.getAll("arg")) args.push(a);
  return args;
}

// The data folder (settings and saves) lives in IndexedDB. A save is whole once
// its rename lands; each rename under /data is pushed to IndexedDB in one
// transaction, so a closed tab keeps the old record or the new one.
const persist = {
  available: false,
  pending: false,
  running: false,
  failed: false,
  schedule() {
    if (!this.available) return;
    this.pending = true;
    if (!this.running) this.flush();
  },
  flush() {
    if (!this.pending || !this.available) return;
    this.pending = false;
    this.running = true;
    Module.FS.syncfs(false, (err) => {
      this.running = false;
      if (err) {
        if (!this.failed) say("Saving to this browser's storage failed (" + (err.name || err.message || err) +
                              "); the game's last save may not be kept after this tab closes.");
        this.failed = true;
      } else if (this.failed) {
        this.failed = false;
        message.classList.remove("shown");
      }
      if (this.pending) this.flush();
    });
  },
};

function mountData() {
  const FS = Module.FS;
  FS.mkdir("/data");
  Module.ENV.XDG_DATA_HOME = "/data";
  if (typeof indexedDB === "undefined") {
    say("This browser keeps no storage here (private mode?): settings and saves last only while the tab is open.");
    return;
  }
  FS.mount(FS.filesystems.IDBFS, {}, "/data");
  Module.addRunDependency("nightward-data");
  FS.syncfs(true, (err) => {
    if (err) {
      say("This browser's storage cannot be read (" + (err.name || err.message || err) +
          "): settings and saves last only while the tab is open.");
    } else {
      persist.available = true;
    }
    Module.removeRunDependency("nightward-data");
  });
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    if (String(to).startsWith("/data/")) persist.schedule();
    return result;
  };
  addEventListener("pagehide", () => persist.schedule());
  document.addEventListener("visibilitychange", () => { if (document.hidden) persist.schedule(); });
}

function setUpFullscreen() {
  fullscreenButton.hidden = false;
  fullscreenButton.addEventListener("click", async () => {
    try {
      if (!document.fullscreenElement) await document.documentElement.requestFullscreen({ navigationUI: "hide" });
      else await document.exitFullscreen();
    } catch (e) {
      say("This browser refused full screen: " + e.message);
      return;
    }
    // A viewer holds the phone sideways: lock it there while in full screen.
    const viewer = (new URLSearchParams(location.search).get("scheme") || "").startsWith("viewer");
    if (viewer && document.fullscreenElement && screen.orientation && screen.orientation.lock) {
      screen.orientation.lock("landscape").catch((e) => say("The screen cannot be locked sideways here (" + e.message +
                                                                 "); turn the phone by hand."));
    }
    canvas.focus();
  });
  document.addEventListener("fullscreenchange", () => {
    fullscreenButton.textContent = document.fullscreenElement ? "Exit full screen" : "Full screen";
  });
}

// A viewer turns the head with the phone's motion sensors. Some browsers ask the
// player first (from a tap); without sensors or permission the page says so.
function setUpMotion() {
  const scheme = new URLSearchParams(location.search).get("scheme") || "";
  if (!scheme.startsWith("viewer")) return;
  let seen = false;
  addEventListener("deviceorientation", (e) => { if (e.alpha !== null || e.beta !== null) seen = true; });
  const ask = window.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission;
  if (ask) {
    const once = () => {
      removeEventListener("touchend", once, true);
      DeviceOrientationEvent.requestPermission().then((answer) => {
        if (answer !== "granted") say("Motion sensors refused: the head does not follow the phone; a gamepad's right stick turns it.");
      }).catch((e) => say("Motion sensors unavailable (" + e.message + "); a gamepad's right stick turns the head."));
    };
    addEventListener("touchend", once, true);
  }
  setTimeout(() => {
    if (!seen && !ask) say("No motion sensors here: the head does not follow the phone; a gamepad's right stick turns it.");
  }, 4000);
}

// The headset scheme in a WebXR immersive session: the game's frames are drawn
// at the headset's rate into its layer (the default framebuffer is the layer's
// while the session runs, and the canvas takes the layer's size, so the game's
// side-by-side stereo fills the two eyes), the head pose arrives as the device
// orientation a phone gives, and the controller as a standard-mapping gamepad
// (touchpad or thumbstick the pad, trigger, squeeze or B the back button).
const headsetButton = document.getElementById("headset");
let xr = null;

function setUpXR() {
  const scheme = new URLSearchParams(location.search).get("scheme") || "";
  if (scheme !== "headset") return;
  if (!navigator.xr) {
    say("No WebXR in this browser: the headset scheme plays on the screen, its controller from a gamepad or the keyboard.");
    return;
  }
  navigator.xr.isSessionSupported("immersive-vr").then((supported) => {
    if (!supported) {
      say("No headset offered here (WebXR immersive-vr): the headset scheme plays on the screen.");
      return;
    }
    headsetButton.hidden = false;
    headsetButton.addEventListener("click", enterHeadset);
  }).catch((e) => say("WebXR is unavailable (" + e.message + "): the headset scheme plays on the screen."));
}

function xrPad(source) {
  const g = source && source.gamepad;
  if (!g) return null;
  const b = (i) => g.buttons[i] || { pressed: false, touched: false, value: 0 };
  const pad = [g.axes[0] || 0, g.axes[1] || 0];
  const stick = [g.axes[2] || 0, g.axes[3] || 0];
  const onPad = pad[0] !== 0 || pad[1] !== 0 || b(2).touched;
  const [x, y] = onPad ? pad : stick;
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const press = (i, down) => { buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; };
  press(0, b(2).pressed || b(3).pressed);            // pad click
  press(1, b(1).pressed || b(5).pressed);            // back
  buttons[7] = { pressed: b(0).pressed, touched: b(0).pressed, value: b(0).value };  // trigger
  return { id: "headset controller (" + (source.handedness || "none") + ")", index: 0, connected: true,
           mapping: "standard", timestamp: performance.now(), axes: [x, y, 0, 0], buttons };
}

async function enterHeadset() {
  let session;
  try {
    session = await navigator.xr.requestSession("immersive-vr");
  } catch (e) {
    say("The headset session was refused (" + e.message + "): playing on the screen.");
    return;
  }
  const gl = canvas.getContext("webgl2");  // the game's own context
  if (gl.makeXRCompatible) await gl.makeXRCompatible();
  const layer = new XRWebGLLayer(session, gl);
  session.updateRenderState({ baseLayer: layer });
  const space = await session.requestReferenceSpace("local");
  const pageFrame = window.requestAnimationFrame;
  const bind = gl.bindFramebuffer;
  const pads = navigator.getGamepads ? navigator.getGamepads.bind(navigator) : () => [];
  const style = canvas.getAttribute("style") || "";
  xr = { session };
  window.requestAnimationFrame = (callback) => {
    xr.pending = callback;
    return session.requestAnimationFrame((time, frame) => {
    const pose = frame.getViewerPose(space);
    if (pose) {
      const q = pose.transform.orientation;
      // The view direction (-z turned by q), as a phone's orientation would report it.
      const fx = -2 * (q.x * q.z + q.w * q.y), fy = -2 * (q.y * q.z - q.w * q.x), fz = -(1 - 2 * (q.x * q.x + q.y * q.y));
      const heading = Math.atan2(fx, -fz) * 180 / Math.PI, pitch = Math.asin(Math.max(-1, Math.min(1, fy))) * 180 / Math.PI;
      // A plain event with the angles: the DeviceOrientationEvent constructor leaves them empty in some browsers.
      const event = new Event("deviceorientation");
      Object.assign(event, { alpha: -heading, beta: 90 + pitch, gamma: 0, absolute: false });
      window.dispatchEvent(event);
    }
    xr.pad = xrPad([...session.inputSources].find((s) => s.gamepad));
    xr.pending = null;
    callback(time);
    });
  };
  gl.bindFramebuffer = function (target, framebuffer) {
    return bind.call(this, target, framebuffer == null && xr ? layer.framebuffer : framebuffer);
  };
  navigator.getGamepads = () => (xr && xr.pad ? [xr.pad] : pads());
  const ratio = window.devicePixelRatio || 1;
  canvas.style.width = layer.framebufferWidth / ratio + "px";
  canvas.style.height = layer.framebufferHeight / ratio + "px";
  headsetButton.hidden = true;
  session.addEventListener("end", () => {
    const pending = xr.pending;
    xr = null;
    window.requestAnimationFrame = pageFrame;
    gl.bindFramebuffer = bind;
    navigator.getGamepads = pads;
    canvas.setAttribute("style", style);
    headsetButton.hidden = false;
    if (pending) pageFrame(pending);  // the frame the session would have run: the page's own frames go on
  });
  window.nightwardHeadset = true;
}

if (!hasWebGL2()) {
  fatal("Nightward needs WebGL 2, which this browser does not offer (or has turned off). " +
        "A current Chrome, Edge, Firefox or Safari 15+ has it.");
} else {
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch((e) => console.log("page: no offline copy: " + e.message));
  }
  window.Module = {
    canvas,
    arguments: gameArguments(),
    print: (line) => console.log(line),
    printErr: (line) => console.log(line),
    preRun: [mountData],
    setStatus(text) {
      // The packager reports "Downloading data... (loaded/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + "%";
      if (text) statusText.textContent = text.replace(/\s*\(.*\)$/, "");
    },
    monitorRunDependencies(left) {
      if (left === 0) statusText.textContent = "Starting…";
    },
    onRuntimeInitialized() {
      loading.style.display = "none";
      setUpFullscreen();
      setUpMotion();
      setUpXR();
      canvas.focus();
      window.nightwardReady = true;
      Module.callMain(Module.arguments);
    },
    onAbort(what) {
      fatal("Nightward stopped: " + what);
    },
    onExit(code) {
      persist.schedule();
      window.nightwardExit = code;
    },
  };
  const script = document.createElement("script");
  script.src = "nightward-page.js";
  script.onerror = () => fatal("The game's files could not be loaded.");
  document.body.appendChild(script);
}
