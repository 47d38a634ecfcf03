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

  // Browsers start sound and grant full screen only from what they count as the person's own gesture: a
  // finger lifted (not put down, which is all SDL's own resume of the sound listens to on a phone) or a
  // key. The first such touch asks for full screen in landscape where the browser allows it; once the
  // page has been full screen, leaving it is the person's choice.
  let screenTaken = false;
  document.addEventListener("fullscreenchange", () => { screenTaken ||= !!document.fullscreenElement; });
  function askForScreen() {
    const root = document.documentElement;
    if (screenTaken || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock("landscape") : null)
      .catch(() => {});
  }
  function gesture(event) {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume().catch(() => {});
    if (event.type === "pointerup" && event.pointerType === "touch") askForScreen();
  }
  window.addEventListener("pointerup", gesture, { capture: true });
  window.addEventListener("keydown", gesture, { capture: true });

  // A focused input is what makes a phone show its keyboard: it is focused while a field of the game is,
  // set for what that field takes. What the keyboard types goes to the game, and the input stays empty.
  const keyboards = {
    text: { type: "text", inputmode: "text", autocapitalize: "off" },
    name: { type: "text", inputmode: "text", autocapitalize: "words" },
    email: { type: "email", inputmode: "email", autocapitalize: "off" },
    integer: { type: "text", inputmode: "numeric", autocapitalize: "off" },
    decimal: { type: "text", inputmode: "decimal", autocapitalize: "off" },
    password: { type: "password", inputmode: "text", autocapitalize: "off" },
    pin: { type: "password", inputmode: "numeric", autocapitalize: "off" },
  };
  let fieldTurn = 0;  // counts the fields taken: what was composed for one never reaches the next
  let composingTurn = -1;
  let composed = "";
  function showKeyboard(kind) {
    ++fieldTurn;
    if (document.activeElement === keyboard) keyboard.blur();
    keyboard.value = "";
    if (!kind) {
      canvas.focus({ preventScroll: true });
      return;
    }
    for (const [name, value] of Object.entries(keyboards[kind])) keyboard.setAttribute(name, value);
    keyboard.focus({ preventScroll: true });
  }
  // Physical keys reach the game through SDL, which keeps them from the input. What comes here is the
  // phone keyboard's: typed or chosen text at once, or a word being composed until it is committed.
  keyboard.addEventListener("beforeinput", (event) => {
    if (event.isComposing || event.inputType === "insertCompositionText") return;
    if (event.data) Module.ccall("keepup_text", null, ["string"], [event.data]);
    event.preventDefault();
  });
  function commit(text) {
    composingTurn = -1;
    if (text) Module.ccall("keepup_text", null, ["string"], [text]);
    else Module.ccall("keepup_compose", null, ["string"], [""]);
    keyboard.value = "";  // also ends a composition the phone is still making
  }
  keyboard.addEventListener("compositionstart", () => {
    composingTurn = fieldTurn;
    composed = "";
  });
  keyboard.addEventListener("compositionupdate", (event) => {
    if (composingTurn !== fieldTurn) return;
    composed = event.data;
    Module.ccall("keepup_compose", null, ["string"], [composed]);
  });
  keyboard.addEventListener("compositionend", (event) => {
    if (composingTurn === fieldTurn) commit(event.data);
  });
  // A touch ends the word being composed where it was composed, before the game sees the touch, which
  // may take the focus to another field.
  window.addEventListener("pointerdown", () => {
    if (composingTurn === fieldTurn) commit(composed);
  }, { capture: true });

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
