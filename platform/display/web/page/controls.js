// The controls beside the screen: full screen for the screen (and the page's keys with it),
// and the machine's speed, as an old PC's turbo switch set it: full, or so many of a program's
// steps a second (the platform's speed; ?speed=N in the page's address starts it there, as
// BGI_SPEED does natively).
"use strict";

const SuiteControls = (() => {
  const NOTCHES = [0, 1000, 300, 100, 60, 30];
  const $ = (id) => document.getElementById(id);

  const speedName = (steps) => (steps === 0 ? "Full speed" : `${steps} steps a second`);

  // The speed the page's address asks for at start ("" for none).
  function startSpeed() {
    const asked = new URLSearchParams(location.search).get("speed");
    return asked === null ? "" : asked;
  }

  // Before the program starts (a preRun of its module): the start speed as its setting.
  function settle(owner) {
    const asked = startSpeed();
    if (asked !== "") owner.ENV.BGI_SPEED = asked;
  }

  // The control shows the program's speed, whatever it is; a slowed machine is marked.
  function showSpeed(steps) {
    const select = $("speed");
    if (!select) return;
    if (![...select.options].some((option) => Number(option.value) === steps)) {
      const option = new Option(speedName(steps), String(steps));
      select.add(option);
    }
    select.value = String(steps);
    select.classList.toggle("slowed", steps !== 0);
  }

  // Once the program runs: the control set to its speed.
  function started() {
    const module = SuiteProgram.module;
    if (module && module._web_speed) showSpeed(module._web_speed());
  }

  function onSpeed(event) {
    const steps = Number(event.target.value);
    const module = SuiteProgram.module;
    if (!module || !module._web_speed) return;
    // NOTE: an ended program's speed stays as it was; the next run starts at the page's own.
    if (SuiteProgram.running) {
      module._web_set_speed(steps);
      SuiteTurns.wake();
    }
    showSpeed(module._web_speed());
  }

  // Full screen for the screen and the page's keys; the page's own button, or the browser's
  // Escape, leaves it.
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $("screen-box").parentElement.requestFullscreen().catch(() => {});
  }
  function onFullScreen() {
    const full = document.fullscreenElement !== null;
    $("full-screen").textContent = full ? "Leave full screen" : "Full screen";
    $("leave-full-screen").hidden = !full;
    SuiteScreen.fit();
    if (SuiteProgram.running) $("screen").focus();
  }

  // NOTE: a page may go without these controls (the benchmark's).
  function attach() {
    const select = $("speed");
    if (!select) return;
    for (const steps of NOTCHES) select.add(new Option(speedName(steps), String(steps)));
    select.addEventListener("change", onSpeed);
    if (document.fullscreenEnabled) {
      $("full-screen").hidden = false;
      $("full-screen").addEventListener("click", toggleFullScreen);
      $("leave-full-screen").addEventListener("click", toggleFullScreen);
      document.addEventListener("fullscreenchange", onFullScreen);
    }
  }

  return { attach, settle, started };
})();
