// The program the page runs, as every part of the page sees it: its module (made by
// createSuiteProgram), whether it runs and how it ended, what it wrote to its console; and the
// page's status line, which says how it goes.
"use strict";

const SuiteProgram = {
  module: null,  // the running (or ended) program's module
  moduleName: "",  // its file's name: the program's, with ".simd" for its vector build
  running: false,
  exitCode: null,
  transcript: "",

  setStatus(text) {
    document.getElementById("status").textContent = text;
  },
  status() {
    return document.getElementById("status").textContent;
  },
};
