// The page's keys and mouse, passed on to the running program: a key going down to
// web_key_down (which turns it into the PC keyboard's bytes), the mouse's screen pixel and
// buttons to web_mouse; either wakes a program that waits for input.
"use strict";

const SuiteKeys = (() => {
  let buttons = 0;
  let lastPixel = { x: 0, y: 0 };

  // NOTE: a key the program takes is the program's alone; any other (a lone modifier, the
  // browser's shortcuts) goes on to the browser.
  function onKeyDown(event) {
    if (!SuiteProgram.running) return;
    SuiteCursor.blink();
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
    const taken = SuiteProgram.module.ccall("web_key_down", "number", ["string", "string", "number"],
                                            [event.code, event.key, modifiers]);
    if (taken) {
      event.preventDefault();
      SuiteTurns.wake();
    }
  }

  // The pixel under the mouse (the last one when event is null) and the buttons held.
  function reportMouse(event) {
    const screen = SuiteScreen.shown();
    if (!SuiteProgram.running || !screen) return;
    const rect = document.getElementById("screen").getBoundingClientRect();
    if (event) {
      lastPixel = {
        x: Math.floor(((event.clientX - rect.left) * screen.width) / rect.width),
        y: Math.floor(((event.clientY - rect.top) * screen.height) / rect.height),
      };
    }
    SuiteProgram.module._web_mouse(lastPixel.x, lastPixel.y, buttons);
    SuiteTurns.wake();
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

  // The canvas takes the keys while it has the focus, which a click on it gives.
  function attach(canvas) {
    canvas.addEventListener("keydown", onKeyDown);
    canvas.addEventListener("mousemove", onMouse);
    canvas.addEventListener("mousedown", (event) => {
      canvas.focus();
      SuiteCursor.blink();
      onMouse(event);
      event.preventDefault();
    });
    canvas.addEventListener("mouseup", onMouse);
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    window.addEventListener("mouseup", onReleaseAnywhere);
  }

  return { attach };
})();
