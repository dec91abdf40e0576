// The text screen's cursor: an underline over the canvas, shown and hidden in turn while the
// screen has the keyboard, standing still elsewhere.
// NOTE: an element of its own on a layer of its own, so that a blink changes only its opacity,
// which the browser composites without painting the canvas. Every blink still costs the
// renderer a frame (some 5 ms in headless Chromium over the canvas), so the page blinks at the
// desktop's pace (0.6 s each way, about 1 % of a core) rather than the VGA's (0.114 s, over
// 2.5 %); and, as the window's cursor does, only for about 10 s after the last key, click or
// move of the cursor, then it stands shown, so a page left waiting costs next to nothing.
"use strict";

const SuiteCursor = (() => {
  // A whole number of shown and hidden halves, so that the blink ends on a shown half.
  const CURSOR_BLINK_MS = 600;
  const CURSOR_BLINK_FOR_MS = 16 * CURSOR_BLINK_MS;
  const NO_CURSOR = 0xffffffff;
  let blinkTimer = null;
  let cursorPlace = "";  // where the element stands now, "" while hidden

  const $ = (id) => document.getElementById(id);

  // The cursor's fields as the program keeps them in its memory (the shown screen's), or null
  // when it has none.
  function cursorNow(screen) {
    if (!screen) return null;
    const memory = screen.owner;
    const at = memory.HEAPU32[screen.cursor.cursor >> 2];
    if (at === NO_CURSOR) return null;
    return { x: at & 0xffff, y: at >>> 16, width: memory.HEAP32[screen.cursor.width >> 2],
             height: memory.HEAP32[screen.cursor.height >> 2],
             colour: memory.HEAPU8[screen.cursor.color] & 15 };
  }

  // The element where the shown screen's cursor stands now (hidden with no screen); the blink
  // starts again, shown, wherever it goes.
  function place(screen) {
    const element = $("cursor");
    const cursor = cursorNow(screen);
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
    const where = Object.values(style).join();
    if (where === cursorPlace) return;
    cursorPlace = where;
    Object.assign(element.style, style);
    element.hidden = false;
    blink();
  }

  // The canvas has a new size: the next place() sets the element again.
  function forget() {
    cursorPlace = "";
  }

  // Shown, and blinking again for a while if the screen has the keyboard.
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

  return { place, forget, blink };
})();
