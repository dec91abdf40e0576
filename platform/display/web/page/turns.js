// The program's turns: the program hands the page's one thread to the browser at its polls,
// pauses and waits (web_wait in web_canvas.js), and gets it back here: at once, after a time,
// or when input arrives for a program waiting for it. While the page is hidden the program
// rests: its turns wait until the page is shown again.
"use strict";

const SuiteTurns = (() => {
  let waker = null;  // ends the program's wait for input

  // NOTE: a message to itself rather than setTimeout(0), which the browser stretches to 4 ms
  // and more once such timeouts nest.
  const turns = new MessageChannel();
  const turnQueue = [];
  turns.port1.onmessage = () => {
    const next = turnQueue.shift();
    if (next) next();
  };
  function soon(callback) {
    turnQueue.push(callback);
    turns.port2.postMessage(0);
  }

  // Turns held while the page is hidden, given back once it is shown.
  let resting = [];
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) return;
    const held = resting;
    resting = [];
    for (const callback of held) soon(callback);
  });

  // The program's thread waits for milliseconds (no limit when negative), and for input too
  // when wakeOnInput; wakeUp gives it back.
  function wait(milliseconds, wakeOnInput, wakeUp) {
    let finished = false;
    let timer = null;
    const finish = () => {
      if (finished) return;
      if (document.hidden) {
        if (!resting.includes(finish)) resting.push(finish);
        return;
      }
      finished = true;
      if (timer !== null) clearTimeout(timer);
      if (waker === finish) waker = null;
      wakeUp();
    };
    if (wakeOnInput) waker = finish;
    if (milliseconds === 0) soon(finish);
    else if (milliseconds > 0) timer = setTimeout(finish, milliseconds);
  }

  // Input has arrived: a program that waits for it gets the thread back.
  function wake() {
    if (waker) soon(waker);
  }

  return { wait, wake };
})();
