// The page's side of web_canvas.cpp, linked into every program as an Emscripten JavaScript
// library: the calls the program makes, passed on to the page object that the page
// (page/suite_page.js) gave the module as Module.page.
mergeInto(LibraryManager.library, {
  // pixels: the address of the screen's colour numbers, which stays put while it is shown; the
  // cursor's fields likewise.
  web_canvas_show: function (pixels, width, height, title, palette, cursor, cursorWidth,
                             cursorHeight, cursorColor) {
    var colours = Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + 16));
    Module.page.show(Module, pixels, width, height, UTF8ToString(title), colours,
                     { cursor: cursor, width: cursorWidth, height: cursorHeight, color: cursorColor });
  },
  web_canvas_keep: function (title) {
    Module.page.keep(UTF8ToString(title));
  },
  web_canvas_frame: function (pixels, width, height) {
    Module.page.frame();
  },
  web_canvas_words: function (words) {
    Module.page.words(UTF8ToString(words));
  },
  web_canvas_written: function (text) {
    Module.page.written(UTF8ToString(text));
  },
  web_canvas_hide: function () {
    Module.page.hide();
  },
  web_canvas_hide_pointer: function () {
    Module.page.hidePointer();
  },
  web_program_ended: function (exitCode) {
    Module.page.ended(exitCode);
  },
  // An Asyncify import: the program's thread goes to the browser until the page calls wakeUp.
  web_wait: function (milliseconds, wakeOnInput) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(milliseconds, wakeOnInput !== 0, wakeUp);
    });
  },
});
