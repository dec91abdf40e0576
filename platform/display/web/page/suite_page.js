// The page of one program: runs the program's module (createSuiteProgram, made by Emscripten)
// with this page as its display (the calls of web_canvas.js go to the page object below), keeps
// its console's transcript, says on the status line how it goes and when it has ended, and runs
// it again on request.
"use strict";

const SuitePage = (() => {
  let programName = "";
  let programArguments = [];
  let moduleName = "";  // the build of the program loaded (SuiteModules)

  const $ = (id) => document.getElementById(id);

  function addTranscript(text) {
    SuiteProgram.transcript += `${text}\n`;
    $("transcript").textContent = SuiteProgram.transcript;
  }

  // The ended program's screen stays on show until a key, the status line saying so.
  function keep(title) {
    SuiteProgram.setStatus(`${title[0].toUpperCase()}${title.slice(1)}.`);
    // What the program wrote is saved now, whether or not the key ever comes.
    SuiteStore.saveAndList(SuiteProgram.module);
  }

  function ended(code) {
    SuiteProgram.running = false;
    SuiteProgram.exitCode = code;
    const how = code === 0 ? "" : ` with exit code ${code}`;
    SuiteProgram.setStatus(`The program has ended${how}.`);
    $("run-again").hidden = false;
    $("run-again").focus();
    SuiteScreen.showPointer();
    SuiteStore.saveAndList(SuiteProgram.module);
  }

  function run() {
    SuiteProgram.running = true;
    SuiteProgram.exitCode = null;
    SuiteProgram.transcript = "";
    $("transcript").textContent = "";
    $("run-again").hidden = true;
    SuiteProgram.setStatus("Running: type and point on the screen.");
    $("screen").focus();
    const page = {
      // NOTE: the platform has taken its settings (the speed) by the time it shows a screen.
      show: (...shown) => {
        SuiteScreen.show(...shown);
        SuiteControls.started();
      },
      frame: SuiteScreen.frame, hide: SuiteScreen.hide,
      words: SuiteWords.show, written: SuiteWords.say,
      hidePointer: SuiteScreen.hidePointer, keep, ended, wait: SuiteTurns.wait,
    };
    const settings = {
      page,
      print: addTranscript,
      printErr: addTranscript,
      arguments: programArguments,
      stdin: () => null,
      preRun: [SuiteStore.mount, SuiteControls.settle],
      onAbort: (what) => {
        SuiteProgram.running = false;
        const advice = SuiteOffline.fromFolder() ? ` ${FOLDER_ADVICE}` : "";
        SuiteProgram.setStatus(`The program stopped: ${what}${advice}`);
        $("run-again").hidden = false;
      },
    };
    const create = () => {
      createSuiteProgram(settings).then((instance) => { SuiteProgram.module = instance; });
      // NOTE: the module runs before the promise settles; the page needs it from the first call.
      SuiteProgram.module = settings;
    };
    if (!SuiteOffline.fromFolder()) {
      create();
      return;
    }
    SuiteOffline.programBytes(moduleName, (bytes) => {
      settings.wasmBinary = bytes;
      create();
    }, (why) => {
      SuiteProgram.running = false;
      SuiteProgram.setStatus(`The program cannot start: ${why}. ${FOLDER_ADVICE}`);
    });
  }

  const FOLDER_ADVICE = "Open the site from a web server instead: in its folder run " +
    "\"python3 -m http.server\" and open http://localhost:8000/.";

  // Loads the program name's module and runs it; options.arguments: its command line (for the
  // benchmark's module); options.simd: whether it is also built with vector instructions.
  function start(name, options = {}) {
    programName = name;
    programArguments = options.arguments || [];
    moduleName = SuiteModules.choose(name, options.simd === true);
    SuiteProgram.moduleName = moduleName;
    const canvas = $("screen");
    SuiteKeys.attach(canvas);
    SuiteControls.attach();
    window.addEventListener("resize", SuiteScreen.fit);
    canvas.addEventListener("focus", SuiteCursor.blink);
    canvas.addEventListener("blur", SuiteCursor.blink);
    $("run-again").addEventListener("click", run);
    $("save-png").addEventListener("click", () => SuiteScreen.savePng(programName));
    $("upload").addEventListener("change", SuiteStore.add);
    SuiteScreen.fit();
    SuiteProgram.setStatus("Loading the program…");
    SuiteModules.load(moduleName, run, (why) => {
      const advice = SuiteOffline.fromFolder() ? ` ${FOLDER_ADVICE}` : "";
      SuiteProgram.setStatus(`The program cannot start: ${why}.${advice}`);
    });
  }

  return { start };
})();
