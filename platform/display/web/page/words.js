// The screen in words, for screen readers: the text standing on the screen shown (its rows on
// the text screen, the texts drawn on the graphics screen), as lines in reading order in a part
// of the page only they read; and what the program writes on the text screen, announced as it
// is written (a live region).
"use strict";

const SuiteWords = (() => {
  // NOTE: a pause in the writing of at least this long ends what is announced at once, so a
  // question is read whole, not letter by letter as the program writes it.
  const SAY_AFTER_MS = 250;
  const SAID_KEPT = 20;
  let shownText = null;
  let unsaid = "";
  let sayTimer = null;

  const $ = (id) => document.getElementById(id);

  // The texts ("x y width height<TAB>text" lines) as lines of reading: top to bottom, those
  // whose middles lie within one band a line, each left to right, apart by a space where a gap
  // is left between them.
  function lines(words) {
    const items = words.split("\n").filter((line) => line.includes("\t")).map((line) => {
      const tab = line.indexOf("\t");
      const [x, y, width, height] = line.slice(0, tab).split(" ").map(Number);
      return { x, y, width, height, text: line.slice(tab + 1) };
    });
    items.sort((a, b) => a.y + a.height / 2 - (b.y + b.height / 2) || a.x - b.x);
    const bands = [];
    for (const item of items) {
      const middle = item.y + item.height / 2;
      const band = bands.find((b) => middle >= b.top && middle < b.bottom);
      if (band) band.items.push(item);
      else bands.push({ top: item.y, bottom: item.y + item.height, items: [item] });
    }
    return bands.map((band) => {
      band.items.sort((a, b) => a.x - b.x);
      let text = "", right = null;
      for (const item of band.items) {
        if (right !== null && item.x > right + 2) text += " ";
        text += item.text;
        right = item.x + item.width;
      }
      return text.replace(/\s+/g, " ").trim();
    }).filter((text) => text !== "");
  }

  // The words of the screen shown now.
  function show(words) {
    // NOTE: a page may go without the screen's words (the benchmark's).
    if (!$("screen-words")) return;
    const text = lines(words);
    const joined = text.join("\n");
    if (joined === shownText) return;
    shownText = joined;
    $("screen-words").replaceChildren(...text.map((line) => {
      const paragraph = document.createElement("p");
      paragraph.textContent = line;
      return paragraph;
    }));
  }

  // No screen shown: no words.
  function clear() {
    shownText = null;
    const shown = $("screen-words");
    if (shown) shown.replaceChildren();
  }

  // Text written on the text screen, announced once the writing pauses.
  function say(text) {
    unsaid += text;
    if (sayTimer !== null) clearTimeout(sayTimer);
    sayTimer = setTimeout(sayNow, SAY_AFTER_MS);
  }
  function sayNow() {
    sayTimer = null;
    const text = unsaid.split("\n").map((line) => line.replace(/\s+/g, " ").trim())
      .filter((line) => line !== "");
    unsaid = "";
    const spoken = $("spoken");
    if (!text.length || !spoken) return;
    for (const line of text) {
      const paragraph = document.createElement("p");
      paragraph.textContent = line;
      spoken.append(paragraph);
    }
    while (spoken.children.length > SAID_KEPT) spoken.firstElementChild.remove();
  }

  return { show, clear, say };
})();
