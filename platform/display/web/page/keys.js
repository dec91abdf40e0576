// The page's keys and pointer, passed on to the running program: a key going down to
// web_key_down (which turns it into the PC keyboard's bytes, or leaves it to the browser), the
// pointer's screen pixel and buttons to web_mouse, whether a mouse, a pen or a finger; the
// page's own keys and its typing field for a device without a keyboard. Any of them wakes a
// program that waits for input.
"use strict";

const SuiteKeys = (() => {
  let buttons = 0;
  let lastPixel = { x: 0, y: 0 };

  const $ = (id) => document.getElementById(id);

  // Whether the program took the key (code, key as a KeyboardEvent gives them); a key it does
  // not take is the browser's.
  // NOTE: called straight, not through ccall: while the program waits, ccall returns a Promise,
  // which would count every key as taken.
  function sendKey(code, key, modifiers = 0) {
    if (!SuiteProgram.running) return false;
    const module = SuiteProgram.module;
    if (!module._web_key_down) return false;
    const stack = module.stackSave();
    let taken = 0;
    try {
      taken = module._web_key_down(module.allocateUTF8OnStack(code),
                                   module.allocateUTF8OnStack(key), modifiers);
    } finally {
      module.stackRestore(stack);
    }
    if (!taken) return false;
    SuiteCursor.blink();
    SuiteTurns.wake();
    return true;
  }

  function onKeyDown(event) {
    if (event.isComposing) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
    if (sendKey(event.code, event.key, modifiers)) event.preventDefault();
  }

  // The pixel under the pointer (the last one when event is null) and the buttons held.
  function reportPointer(event) {
    const screen = SuiteScreen.shown();
    if (!SuiteProgram.running || !screen) return;
    const rect = $("screen").getBoundingClientRect();
    if (event) {
      lastPixel = {
        x: Math.floor(((event.clientX - rect.left) * screen.width) / rect.width),
        y: Math.floor(((event.clientY - rect.top) * screen.height) / rect.height),
      };
    }
    SuiteProgram.module._web_mouse(lastPixel.x, lastPixel.y, buttons);
    SuiteTurns.wake();
  }
  // The driver's bits are the browser's: 1 left, 2 right, 4 middle; a finger or a pen on the
  // screen is the left button.
  function onPointer(event) {
    buttons = event.buttons & 7;
    reportPointer(event);
  }
  // A release outside the canvas lets go of the buttons too.
  function onReleaseAnywhere(event) {
    if (buttons === 0) return;
    buttons = event.buttons & 7;
    reportPointer(null);
  }

  // The page's own keys (buttons with data-code and data-key): for a finger, a key each.
  function onPageKey(event) {
    const button = event.target.closest("button[data-code]");
    if (!button) return;
    sendKey(button.dataset.code, button.dataset.key);
  }

  // The typing field brings up the device's own keyboard: what is typed there goes to the
  // program a character at a time, Enter and Backspace as keys, and the field stays empty.
  function onFieldKeyDown(event) {
    if (["Enter", "Backspace", "Escape"].includes(event.key) && sendKey(event.key, event.key))
      event.preventDefault();
  }
  function onFieldInput(event) {
    const field = event.target;
    if (event.inputType === "deleteContentBackward" && field.value === "") sendKey("Backspace", "Backspace");
    for (const character of field.value) sendKey("", character);
    field.value = "";
  }

  // The page's keys shown or hidden; shown from the first touch of the page on.
  function showPageKeys(shown) {
    $("page-keys").hidden = !shown;
    $("keys-toggle").setAttribute("aria-expanded", String(shown));
    document.body.classList.toggle("with-keys", shown);
    SuiteScreen.fit();
  }
  function onFirstTouch(event) {
    if (event.pointerType !== "touch" || event.target === $("keys-toggle")) return;
    window.removeEventListener("pointerdown", onFirstTouch, true);
    if ($("page-keys").hidden) showPageKeys(true);
  }

  // The canvas takes the keys while it has the focus, which a click or a tap on it gives.
  function attach(canvas) {
    canvas.addEventListener("keydown", onKeyDown);
    canvas.addEventListener("pointermove", onPointer);
    canvas.addEventListener("pointerdown", (event) => {
      canvas.focus();
      SuiteCursor.blink();
      onPointer(event);
      // NOTE: the pointer stays the canvas's while a finger drags over it.
      if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    canvas.addEventListener("pointerup", onPointer);
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    window.addEventListener("pointerup", onReleaseAnywhere);

    // NOTE: a page may go without the page's keys (the benchmark's).
    const keys = $("page-keys");
    if (!keys) return;
    keys.addEventListener("click", onPageKey);
    // A key of the page's leaves the focus where it was (the screen, for its cursor).
    keys.addEventListener("pointerdown", (event) => {
      if (event.target.closest("button[data-code]")) event.preventDefault();
    });
    $("type-field").addEventListener("keydown", onFieldKeyDown);
    $("type-field").addEventListener("input", onFieldInput);
    // Opened by hand, the keys come into view with the screen above them.
    $("keys-toggle").addEventListener("click", () => {
      showPageKeys($("page-keys").hidden);
      if (!$("page-keys").hidden) $("screen-box").parentElement.scrollIntoView({ block: "nearest" });
    });
    if (window.matchMedia("(pointer: coarse)").matches) showPageKeys(true);
    else window.addEventListener("pointerdown", onFirstTouch, true);
  }

  return { attach, sendKey };
})();
