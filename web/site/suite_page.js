// The page of one program: runs the program's module (createSuiteProgram, made by Emscripten)
// with this page as its display, shows its screen in the canvas, passes keys and mouse on,
// keeps the shared file store and offers its files, and says when the program has ended.
"use strict";

const SuitePage = (() => {
  const STORE = "/store";
  const EXAMPLES = "/examples";
  // In the store once the example scenarios have been put there, so a file the person deleted
  // does not come back.
  const EXAMPLES_GIVEN = ".examples-given";

  let programName = "";
  let programArguments = [];
  let module = null;        // the running (or ended) program's module
  let running = false;
  let exitCode = null;
  let screen = null;        // {pixels, width, height, colours}: the shown screen
  let plain = null;         // a canvas of the screen's own size, one pixel per screen pixel
  let plainImage = null;
  let painted = null;       // the colour numbers the canvas shows
  let framePending = false;
  let transcript = "";
  let waker = null;         // ends the program's wait for input

  const $ = (id) => document.getElementById(id);

  // ---- Turns: the program hands the thread over and gets it back --------------------------
  const turns = new MessageChannel();
  const turnQueue = [];
  turns.port1.onmessage = () => {
    const next = turnQueue.shift();
    if (next) next();
  };
  function soon(callback) {
    turnQueue.push(callback);
    turns.port2.postMessage(0);
  }

  function wait(milliseconds, wakeOnInput, wakeUp) {
    let finished = false;
    let timer = null;
    const finish = () => {
      if (finished) return;
      finished = true;
      if (timer !== null) clearTimeout(timer);
      if (waker === finish) waker = null;
      wakeUp();
    };
    if (wakeOnInput) waker = finish;
    if (milliseconds === 0) soon(finish);
    else if (milliseconds > 0) timer = setTimeout(finish, milliseconds);
  }

  function wake() {
    if (waker) soon(waker);
  }

  // ---- The screen ---------------------------------------------------------------------------
  function show(owner, pixels, width, height, title, colours, cursor) {
    screen = { owner, pixels, width, height, cursor, colours: new Uint32Array(16), palette: colours };
    // The canvas's bytes are R, G, B, A in memory: as a little-endian word, 0xAABBGGRR.
    colours.forEach((rgb, i) => {
      screen.colours[i] = 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >>> 16);
    });
    plain = document.createElement("canvas");
    plain.width = width;
    plain.height = height;
    plainImage = plain.getContext("2d").createImageData(width, height);
    painted = null;
    document.title = `${title} - ${document.title.split(" - ").pop()}`;
    $("save-png").disabled = false;
    fitCanvas();
    frame();
  }

  // The screen is gone from the page: the Save button waits for the next one.
  function hide() {
    screen = null;
    $("save-png").disabled = true;
    placeCursor();
    const canvas = $("screen");
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
  }

  // The ended program's screen stays on show until a key, the status line saying so.
  function keep(title) {
    setStatus(`${title[0].toUpperCase()}${title.slice(1)}.`);
    // What the program wrote is saved now, whether or not the key ever comes.
    const owner = module;
    saveStore(owner, () => listFiles(owner));
  }

  // ---- The text screen's cursor: an underline over the canvas, shown and hidden in turn while
  // the screen has the keyboard, standing still elsewhere. NOTE: an element of its own on a
  // layer of its own, so that a blink changes only its opacity, which the browser composites
  // without painting the canvas. Every blink still costs the renderer a frame (some 5 ms in
  // headless Chromium over the canvas), so the page blinks at the desktop's pace (0.6 s each
  // way, about 1 % of a core) rather than the VGA's (0.114 s, over 2.5 %); and, as the window's
  // cursor does, only for about 10 s after the last key, click or move of the cursor, then it
  // stands shown, so a page left waiting costs next to nothing. A whole number of shown and
  // hidden cycles, so that the blink ends on a shown half.
  const CURSOR_BLINK_MS = 600;
  const CURSOR_BLINK_FOR_MS = 16 * CURSOR_BLINK_MS;
  const NO_CURSOR = 0xffffffff;
  let blinkTimer = null;
  let cursorPlace = "";  // where the element stands now, "" while hidden

  function cursorNow() {
    if (!screen) return null;
    const memory = screen.owner;
    const at = memory.HEAPU32[screen.cursor.cursor >> 2];
    if (at === NO_CURSOR) return null;
    return { x: at & 0xffff, y: at >>> 16, width: memory.HEAP32[screen.cursor.width >> 2],
             height: memory.HEAP32[screen.cursor.height >> 2],
             colour: memory.HEAPU8[screen.cursor.color] & 15 };
  }

  // The element where the screen's cursor stands now; the blink starts again, shown, wherever
  // it goes.
  function placeCursor() {
    const element = $("cursor");
    const cursor = cursorNow();
    if (!cursor) {
      // NOTE: tested on the element, not on cursorPlace, which a repaint forgets.
      if (element.hidden) return;
      element.hidden = true;
      cursorPlace = "";
      blink();
      return;
    }
    const canvas = $("screen");
    const scaleX = canvas.offsetWidth / screen.width, scaleY = canvas.offsetHeight / screen.height;
    const style = {
      left: `${canvas.offsetLeft + cursor.x * scaleX}px`,
      top: `${canvas.offsetTop + cursor.y * scaleY}px`,
      width: `${cursor.width * scaleX}px`,
      height: `${cursor.height * scaleY}px`,
      background: `#${screen.palette[cursor.colour].toString(16).padStart(6, "0")}`,
    };
    const place = Object.values(style).join();
    if (place === cursorPlace) return;
    cursorPlace = place;
    Object.assign(element.style, style);
    element.hidden = false;
    blink();
  }

  function blink() {
    const element = $("cursor");
    if (blinkTimer !== null) clearTimeout(blinkTimer);
    blinkTimer = null;
    element.style.opacity = "";
    const focused = document.hasFocus() && document.activeElement === $("screen");
    if (!focused || element.hidden) return;
    let halves = CURSOR_BLINK_FOR_MS / CURSOR_BLINK_MS;
    const step = () => {
      element.style.opacity = element.style.opacity ? "" : "0";
      blinkTimer = --halves > 0 ? setTimeout(step, CURSOR_BLINK_MS) : null;
    };
    blinkTimer = setTimeout(step, CURSOR_BLINK_MS);
  }

  function hidePointer() {
    $("screen").style.cursor = "none";
  }

  // Painted at the browser's next frame, from the screen as the program left it at its poll.
  function frame() {
    if (framePending) return;
    framePending = true;
    requestAnimationFrame(paint);
  }

  // Only what changed since the last frame is converted and copied: a program that moves a few
  // points per frame costs the page a few points' work.
  function paint() {
    framePending = false;
    if (!screen) return;
    const indices = screenIndices();
    const width = screen.width;
    const out = new Uint32Array(plainImage.data.buffer);
    if (!painted || painted.length !== indices.length) painted = new Uint8Array(indices.length).fill(255);
    let top = screen.height, bottom = -1, left = width, right = -1;
    // Four colour numbers at a time where they stand unchanged (the screen's bytes lie on a
    // word boundary, and every screen has a multiple of four pixels).
    const words = new Uint32Array(indices.buffer, indices.byteOffset, indices.length >> 2);
    const paintedWords = new Uint32Array(painted.buffer, 0, painted.length >> 2);
    for (let w = 0; w < words.length; ++w) {
      if (words[w] === paintedWords[w]) continue;
      for (let i = w * 4; i < w * 4 + 4; ++i) {
        const colour = indices[i];
        if (colour === painted[i]) continue;
        painted[i] = colour;
        out[i] = screen.colours[colour & 15];
        const y = Math.floor(i / width), x = i - y * width;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
        if (x < left) left = x;
        if (x > right) right = x;
      }
    }
    placeCursor();
    if (bottom < 0) return;
    const columns = right - left + 1, rows = bottom - top + 1;
    plain.getContext("2d").putImageData(plainImage, 0, 0, left, top, columns, rows);
    const canvas = $("screen");
    const scaleX = canvas.width / width, scaleY = canvas.height / screen.height;
    const context = canvas.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(plain, left, top, columns, rows,
                      left * scaleX, top * scaleY, columns * scaleX, rows * scaleY);
  }

  // The whole screen again (a new canvas size).
  function repaint() {
    painted = null;
    cursorPlace = "";
    paint();
  }

  // The screen's colour numbers, read from the program's memory (which may have grown since).
  function screenIndices() {
    return screen.owner.HEAPU8.subarray(screen.pixels, screen.pixels + screen.width * screen.height);
  }

  // The 4:3 picture as large as its box allows, letterboxed. The canvas holds the screen
  // enlarged by whole pixels to at least the shown size, so every screen pixel has the same
  // crisp shape; the browser scales that down the last fraction.
  function fitCanvas() {
    const canvas = $("screen");
    const box = $("screen-box");
    const ratio = window.devicePixelRatio || 1;
    const boxWidth = box.clientWidth * ratio;
    const boxHeight = box.clientHeight * ratio;
    const shownWidth = Math.max(1, Math.floor(Math.min(boxWidth, (boxHeight * 4) / 3)));
    const shownHeight = Math.max(1, Math.floor((shownWidth * 3) / 4));
    const width = screen ? screen.width : 640;
    const height = screen ? screen.height : 480;
    canvas.width = width * Math.max(1, Math.ceil(shownWidth / width));
    canvas.height = height * Math.max(1, Math.ceil(shownHeight / height));
    canvas.style.width = `${shownWidth / ratio}px`;
    canvas.style.height = `${shownHeight / ratio}px`;
    if (screen) repaint();
  }

  // ---- Keys and mouse -------------------------------------------------------------------------
  function onKeyDown(event) {
    if (!running) return;
    blink();
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
    const taken = module.ccall("web_key_down", "number", ["string", "string", "number"],
                               [event.code, event.key, modifiers]);
    if (taken) {
      event.preventDefault();
      wake();
    }
  }

  let buttons = 0;
  let lastPixel = { x: 0, y: 0 };
  function reportMouse(event) {
    if (!running || !screen) return;
    const canvas = $("screen");
    const rect = canvas.getBoundingClientRect();
    if (event) {
      lastPixel = {
        x: Math.floor(((event.clientX - rect.left) * screen.width) / rect.width),
        y: Math.floor(((event.clientY - rect.top) * screen.height) / rect.height),
      };
    }
    module._web_mouse(lastPixel.x, lastPixel.y, buttons);
    wake();
  }
  // The driver's bits are the browser's: 1 left, 2 right, 4 middle.
  function onMouse(event) {
    buttons = event.buttons & 7;
    reportMouse(event);
  }
  // A release outside the canvas lets go of the buttons too.
  function onReleaseAnywhere(event) {
    if (buttons === 0) return;
    buttons = event.buttons & 7;
    reportMouse(null);
  }

  // ---- The file store ---------------------------------------------------------------------------
  function mountStore(owner) {
    const fs = owner.FS;
    fs.mkdir(STORE);
    fs.mount(fs.filesystems.IDBFS, {}, STORE);
    owner.addRunDependency("store");
    fs.syncfs(true, (error) => {
      if (error) setStatus(`The file store could not be read (${error}); files last only this visit.`);
      giveExamples(fs);
      fs.chdir(STORE);
      listFiles(owner);
      saveStore(owner, () => owner.removeRunDependency("store"));
    });
  }

  function giveExamples(fs) {
    if (fs.analyzePath(`${STORE}/${EXAMPLES_GIVEN}`).exists) return;
    for (const name of fs.readdir(EXAMPLES)) {
      if (name === "." || name === "..") continue;
      if (!fs.analyzePath(`${STORE}/${name}`).exists)
        fs.writeFile(`${STORE}/${name}`, fs.readFile(`${EXAMPLES}/${name}`));
    }
    fs.writeFile(`${STORE}/${EXAMPLES_GIVEN}`, "");
  }

  function saveStore(owner, then) {
    owner.FS.syncfs(false, (error) => {
      if (error) setStatus(`The file store could not be saved (${error}).`);
      if (then) then();
    });
  }

  function storeFiles(owner) {
    if (!owner.FS || !owner.FS.analyzePath(STORE).exists) return [];
    return owner.FS.readdir(STORE).filter((name) => !name.startsWith(".")).sort()
      .filter((name) => owner.FS.isFile(owner.FS.stat(`${STORE}/${name}`).mode));
  }

  function listFiles(owner) {
    const list = $("file-list");
    list.replaceChildren();
    for (const name of storeFiles(owner)) {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.textContent = name;
      link.download = name;
      link.href = "#";
      // Made when asked for, so the link always gives the file as it is now.
      link.addEventListener("click", () => {
        const data = module.FS.readFile(`${STORE}/${name}`);
        link.href = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      });
      item.append(link);
      list.append(item);
    }
    if (!list.children.length) list.textContent = "No files yet.";
  }

  async function addFile(event) {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file || !module) return;
    const name = file.name.replace(/^.*[\\/]/, "");
    if (name === "" || name.startsWith(".")) {
      setStatus(`"${file.name}" cannot be a file of the store: its name starts with a dot.`);
      return;
    }
    const data = new Uint8Array(await file.arrayBuffer());
    module.FS.writeFile(`${STORE}/${name}`, data);
    if (running) $("screen").focus();
    saveStore(module, () => listFiles(module));
  }

  // ---- The program's life -----------------------------------------------------------------------
  function setStatus(text) {
    $("status").textContent = text;
  }

  function addTranscript(text) {
    transcript += `${text}\n`;
    $("transcript").textContent = transcript;
  }

  function ended(code) {
    running = false;
    exitCode = code;
    const how = code === 0 ? "" : ` with exit code ${code}`;
    setStatus(`The program has ended${how}.`);
    $("run-again").hidden = false;
    $("run-again").focus();
    $("screen").style.cursor = "";
    const owner = module;
    saveStore(owner, () => listFiles(owner));
  }

  function run() {
    running = true;
    exitCode = null;
    transcript = "";
    $("transcript").textContent = "";
    $("run-again").hidden = true;
    setStatus("Running: type and point on the screen.");
    const canvas = $("screen");
    canvas.focus();
    const settings = {
      page: { show, frame, hide, hidePointer, keep, ended, wait },
      print: addTranscript,
      printErr: addTranscript,
      arguments: programArguments,
      stdin: () => null,
      preRun: [mountStore],
      onAbort: (what) => {
        running = false;
        setStatus(`The program stopped: ${what}`);
        $("run-again").hidden = false;
      },
    };
    createSuiteProgram(settings).then((instance) => { module = instance; });
    // NOTE: the module runs before the promise settles; the page needs it from the first call.
    module = settings;
  }

  function savePng() {
    // The keys go on to the program.
    $("screen").focus();
    if (!screen) return;
    plain.toBlob((blob) => {
      const link = document.createElement("a");
      link.download = `${programName}.png`;
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }

  // options.arguments: the program's command line (for the benchmark's module).
  function start(name, options = {}) {
    programName = name;
    programArguments = options.arguments || [];
    const canvas = $("screen");
    canvas.addEventListener("keydown", onKeyDown);
    canvas.addEventListener("mousemove", onMouse);
    canvas.addEventListener("mousedown", (event) => {
      canvas.focus();
      blink();
      onMouse(event);
      event.preventDefault();
    });
    canvas.addEventListener("mouseup", onMouse);
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    window.addEventListener("mouseup", onReleaseAnywhere);
    window.addEventListener("resize", fitCanvas);
    canvas.addEventListener("focus", blink);
    canvas.addEventListener("blur", blink);
    $("run-again").addEventListener("click", run);
    $("save-png").addEventListener("click", savePng);
    $("upload").addEventListener("change", addFile);
    fitCanvas();
    run();
  }

  // The colour number of every screen pixel as the canvas shows it: the colour at the middle
  // of the pixel's block, -1 where that is none of the screen's colours.
  function canvasIndices() {
    const canvas = $("screen");
    // NOTE: read through a copy, so the canvas itself is never read back.
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const copyContext = copy.getContext("2d");
    copyContext.drawImage(canvas, 0, 0);
    const shown = copyContext.getImageData(0, 0, canvas.width, canvas.height).data;
    const words = new Uint32Array(shown.buffer);
    const blockX = canvas.width / screen.width, blockY = canvas.height / screen.height;
    const indices = new Int8Array(screen.width * screen.height);
    for (let y = 0; y < screen.height; ++y) {
      const row = Math.floor((y + 0.5) * blockY) * canvas.width;
      for (let x = 0; x < screen.width; ++x)
        indices[y * screen.width + x] = screen.colours.indexOf(words[row + Math.floor((x + 0.5) * blockX)]);
    }
    return Array.from(indices);
  }

  // The program's state, without its screen: cheap enough to ask for while a program runs
  // (for the benchmark, which must not take the program's time).
  function state() {
    return { running, exitCode, transcript, status: $("status").textContent };
  }

  // For the page's tests: the program's state, and its screen's colour numbers as the canvas
  // shows them (after the frame the browser paints next).
  async function inspect() {
    if (screen && framePending) await new Promise((done) => requestAnimationFrame(() => done()));
    return {
      ...state(),
      screen: screen ? { width: screen.width, height: screen.height, pixels: canvasIndices(),
                         palette: screen.palette } : null,
      files: module ? storeFiles(module) : [],
    };
  }

  // The screen as a PNG's data URL, one pixel per screen pixel (for the tests' pictures).
  function screenPng() {
    return plain ? plain.toDataURL("image/png") : null;
  }

  return { start, state, inspect, screenPng };
})();
