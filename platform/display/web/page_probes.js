// Probes into a program's page for its tests and its benchmark, which add this script to the
// pages they open (web/tests/probes.js); the site's pages never load it. They read what the
// page's parts (page/) hold: the program's state, the screen as the canvas shows it, the store.
"use strict";

globalThis.SuiteProbes = (() => {
  // The colour number of every screen pixel as the canvas shows it, the colour at the middle
  // of the pixel's block, as a character each: "A" + the colour number, "?" for none.
  // NOTE: as a string, which WebDriver BiDi carries far faster than an array of numbers.
  async function canvasIndices(screen) {
    const words = await SuiteScreen.shownColours();
    if (!words) return null;
    const codes = new Uint16Array(words.length);
    for (let i = 0; i < words.length; ++i) {
      const colour = screen.colours.indexOf(words[i]);
      codes[i] = colour < 0 ? 63 : 65 + colour;
    }
    let text = "";
    for (let i = 0; i < codes.length; i += 8192) text += String.fromCharCode(...codes.subarray(i, i + 8192));
    return text;
  }

  // The program's state, without its screen: cheap enough to ask for while a program runs
  // (for the benchmark, which must not take the program's time).
  function state() {
    return { running: SuiteProgram.running, exitCode: SuiteProgram.exitCode,
             transcript: SuiteProgram.transcript, status: SuiteProgram.status() };
  }

  // The program's state, its screen's colour numbers as the canvas shows them once it shows
  // the last frame (screen.pixels a character a pixel, as canvasIndices gives them) and the
  // store's files.
  async function inspect() {
    const screen = SuiteScreen.shown();
    const pixels = screen ? await canvasIndices(screen) : null;
    const module = SuiteProgram.module;
    return {
      ...state(),
      screen: screen && pixels !== null ? { width: screen.width, height: screen.height, pixels,
                                            palette: screen.palette } : null,
      files: module ? SuiteStore.files() : [],
    };
  }

  // A sum over the shown screen's colour numbers as the program's memory holds them, read
  // without waiting for a frame (a hidden page paints none); null with no screen.
  function drawnSum() {
    const screen = SuiteScreen.shown();
    if (!screen) return null;
    const bytes = screen.owner.HEAPU8.subarray(screen.pixels, screen.pixels + screen.width * screen.height);
    let sum = 0;
    for (let i = 0; i < bytes.length; ++i) sum = (sum * 31 + bytes[i]) | 0;
    return sum;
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

  return { state, inspect, drawnSum, screenPng, file };
})();
