// The page around the game: where its files and settings come from, its lasting storage, the phone's
// screen, keyboard and back gesture, and `window.keepup.drive(line)` for automation.
"use strict";

(function () {
  const dataDir = "/keepup-data";
  const canvas = document.getElementById("canvas");
  const keyboard = document.getElementById("keyboard");
  const status = document.getElementById("status");
  const query = new URLSearchParams(location.search);
  const api = location.origin;

  // ---- Lasting storage: the data folder lives in IndexedDB and is copied there after every write. ----
  let persisting = null;
  let dirty = false;
  let lastStamp = 0;

  // IndexedDB keeps only files whose time changed, so two writes in one millisecond must still differ.
  function stampFiles() {
    for (const name of FS.readdir(dataDir)) {
      if (name === "." || name === "..") continue;
      const stamp = Math.max(Date.now(), lastStamp + 1);
      FS.utime(dataDir + "/" + name, stamp, stamp);
      lastStamp = stamp;
    }
  }

  function flush() {
    dirty = false;
    stampFiles();
    persisting = new Promise((resolve) => FS.syncfs(false, (error) => {
      if (error) console.error("keepup: the data folder could not be saved", error);
      resolve();
    })).then(() => (dirty ? flush() : (persisting = null)));
    return persisting;
  }

  function persistFiles() {
    dirty = true;
    if (!persisting) flush();
  }

  function persisted() { return persisting || Promise.resolve(); }

  // Closing or hiding the page saves what is still waiting.
  document.addEventListener("visibilitychange", () => {
    if (dirty && !persisting) flush();
    if (ready) Module._keepup_pause(document.hidden ? 1 : 0);
  });

  // ---- The phone: full screen, landscape, awake, its keyboard and its back gesture. ----
  let wakeLock = null;
  let wantAwake = false;

  async function keepAwake(awake) {
    wantAwake = awake;
    if (!("wakeLock" in navigator)) return;
    try {
      if (awake && !wakeLock) {
        wakeLock = await navigator.wakeLock.request("screen");
        wakeLock.addEventListener("release", () => { wakeLock = null; });
      } else if (!awake && wakeLock) {
        await wakeLock.release();
        wakeLock = null;
      }
    } catch (error) {
      wakeLock = null;  // refused (page hidden, battery saver): tried again when the page shows
    }
  }
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden && wantAwake) keepAwake(true);
  });

  // The first touch asks for full screen in landscape where the browser allows it.
  let screenAsked = false;
  function askForScreen() {
    if (screenAsked || navigator.webdriver) return;
    screenAsked = true;
    const root = document.documentElement;
    if (!root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock("landscape") : null)
      .catch(() => {});
  }
  window.addEventListener("pointerdown", askForScreen, { capture: true });

  // A focused input is what makes a phone show its keyboard. Its text goes to the game and is cleared.
  let composing = false;
  function showKeyboard(show) {
    if (show) {
      keyboard.value = "";
      keyboard.focus({ preventScroll: true });
    } else {
      keyboard.blur();
      canvas.focus({ preventScroll: true });
    }
  }
  // Physical keys reach the game as key events already; only what a soft keyboard types comes here.
  keyboard.addEventListener("keydown", (event) => { composing = event.keyCode === 229; });
  keyboard.addEventListener("beforeinput", (event) => {
    if (!composing) return;
    if (event.inputType === "deleteContentBackward") Module._keepup_key(0);
    else if (event.inputType === "insertLineBreak") Module._keepup_key(1);
    else if (event.data) Module.ccall("keepup_text", null, ["string"], [event.data]);
    event.preventDefault();
  });

  // The back gesture leaves an entry of our own in the history; taking it is the game's Back.
  history.pushState({ keepup: true }, "");
  window.addEventListener("popstate", () => {
    history.pushState({ keepup: true }, "");
    if (ready) Module._keepup_back();
  });

  // ---- Automation: one JSON command line in, its answer line out, one command at a time. ----
  let ready = false;
  let started;
  const startedPromise = new Promise((resolve) => { started = resolve; });
  let queue = Promise.resolve();

  // A turn of the browser's event loop without the clamping of nested timers.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => yielded.shift()();
  function yieldToBrowser() {
    return new Promise((resolve) => { yielded.push(resolve); channel.port2.postMessage(0); });
  }
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  async function runCommand(line) {
    await startedPromise;
    let answer = Module.ccall("keepup_drive_begin", "string", ["string"], [line]);
    while (answer === "") {
      const pause = Module._keepup_drive_pause_ms();
      await (pause > 1 ? sleep(pause) : yieldToBrowser());
      answer = Module.ccall("keepup_drive_resume", "string", [], []);
    }
    // An answer is given once what the command stored is kept for good.
    await persisted();
    return answer;
  }

  window.keepup = {
    drive(line) {
      const answer = queue.then(() => runCommand(String(line)));
      queue = answer.catch(() => {});
      return answer;
    },
    ready: startedPromise,
  };

  // ---- The program itself. ----
  const ratio = window.devicePixelRatio || 1;
  window.Module = {
    canvas,
    arguments: [
      "--data-dir", dataDir,
      "--set", "server.game_api=" + api + "/game/api/",
      "--set", "server.web_api=" + api + "/web/api/",
      "--set", "server.web_root=" + api + "/",
      "--set", "window.width=" + Math.max(64, Math.round(innerWidth)),
      "--set", "window.height=" + Math.max(64, Math.round(innerHeight)),
    ],
    preRun: [() => {
      FS.mkdir(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      addRunDependency("keepup-data");
      FS.syncfs(true, (error) => {
        if (error) console.error("keepup: the data folder could not be read", error);
        removeRunDependency("keepup-data");
      });
    }],
    postRun: [() => {
      ready = true;
      status.style.display = "none";
      if (query.has("driven")) Module._keepup_drive_only();
      started();
    }],
    persistFiles,
    keepAwake,
    showKeyboard,
    devicePixelRatio: ratio,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { if (text && !ready) status.textContent = text; },
  };

  if ("serviceWorker" in navigator && !query.has("noworker")) {
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("keepup: no offline start", error));
  }
})();
