// Probes into a program's page for its tests and its benchmark, which add this script to the
// pages they open (web/tests/probes.js); the site's pages never load it. They read what the
// page's parts (page/) hold: the program's state, the screen as the canvas shows it, the store.
"use strict";

globalThis.SuiteProbes = (() => {
  // The colour number of every screen pixel as the canvas shows it: the colour at the middle
  // of the pixel's block, -1 where that is none of the screen's colours.
  function canvasIndices(screen) {
    const canvas = document.getElementById("screen");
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
    return { running: SuiteProgram.running, exitCode: SuiteProgram.exitCode,
             transcript: SuiteProgram.transcript, status: SuiteProgram.status() };
  }

  // The program's state, its screen's colour numbers as the canvas shows them (after the frame
  // the browser paints next) and the store's files.
  async function inspect() {
    if (SuiteScreen.shown() && SuiteScreen.paintPending())
      await new Promise((done) => requestAnimationFrame(() => done()));
    const screen = SuiteScreen.shown();
    const module = SuiteProgram.module;
    return {
      ...state(),
      screen: screen ? { width: screen.width, height: screen.height, pixels: canvasIndices(screen),
                         palette: screen.palette } : null,
      files: module ? SuiteStore.files() : [],
    };
  }

  // The screen as a PNG's data URL, one pixel per screen pixel (for the tests' pictures).
  function screenPng() {
    const picture = SuiteScreen.picture();
    return picture ? picture.toDataURL("image/png") : null;
  }

  // The bytes of the program's folder's file name, or null when there is none.
  function file(name) {
    const fs = SuiteProgram.module && SuiteProgram.module.FS;
    if (!fs || !SuiteStore.files().includes(name)) return null;
    return Array.from(fs.readFile(`/store/${name}`));
  }

  return { state, inspect, screenPng, file };
})();
