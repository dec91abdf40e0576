// The screen in the page's canvas: shown when the program shows it, painted from the program's
// memory as its frames come, fitted to its box at the 4:3 shape, hidden when it is gone; the
// mouse pointer over it, and the Save button's PNG of it.
"use strict";

const SuiteScreen = (() => {
  let screen = null;        // {owner, pixels, width, height, cursor, colours, palette}: the shown screen
  let plain = null;         // a canvas of the screen's own size, one pixel per screen pixel

  const $ = (id) => document.getElementById(id);

  // owner: the program's module, whose memory holds the screen's colour numbers at pixels and
  // its cursor's fields at the addresses of cursor; colours: the palette as 0xRRGGBB.
  function show(owner, pixels, width, height, title, colours, cursor) {
    screen = { owner, pixels, width, height, cursor, colours: new Uint32Array(16), palette: colours };
    // The canvas's bytes are R, G, B, A in memory: as a little-endian word, 0xAABBGGRR.
    colours.forEach((rgb, i) => {
      screen.colours[i] = 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >>> 16);
    });
    plain = document.createElement("canvas");
    plain.width = width;
    plain.height = height;
    document.title = `${title} - ${document.title.split(" - ").pop()}`;
    $("save-png").disabled = false;
    if (painterKind === "worker") worker.postMessage({ kind: "colours", colours: screen.colours });
    else if (painterKind === "page") onPage.setColours(screen.colours);
    fit();
  }

  // The screen is gone from the page: the Save button waits for the next one, and the picture
  // stays the last screen's.
  function hide() {
    if (screen) picture();
    screen = null;
    framePending = false;
    framesShown(frameNumber);
    $("save-png").disabled = true;
    SuiteCursor.place(null);
    SuiteWords.clear();
    if (painterKind === "worker") worker.postMessage({ kind: "clear" });
    else if (painterKind === "page") onPage.clear();
  }

  // Who paints the canvas: "starting" while a worker of its own starts, "worker" once the
  // worker holds the canvas, "page" where this thread does (a browser without OffscreenCanvas,
  // or a worker that would not start).
  // NOTE: the canvas goes to the worker only once the worker has answered, since a canvas
  // given away cannot be painted here instead.
  let painterKind = null;
  let worker = null;
  let onPage = null;        // the painter on this thread
  const samples = [];       // the answers awaited from the worker's samples

  function startPainter() {
    if (painterKind) return;
    const canvas = $("screen");
    if (typeof canvas.transferControlToOffscreen === "function" && typeof Worker === "function" &&
        typeof OffscreenCanvas === "function") {
      try {
        const source = `"use strict";\n${SuiteScreenPainter}\n(${SuiteScreenPainterWorker})();\n`;
        const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
        worker = new Worker(url);
        painterKind = "starting";
        const giveUp = setTimeout(paintOnThePage, 5000);
        worker.onerror = (event) => {
          if (painterKind !== "starting") return;
          event.preventDefault();
          clearTimeout(giveUp);
          paintOnThePage();
        };
        worker.onmessage = ({ data }) => {
          if (data.kind === "ready") {
            clearTimeout(giveUp);
            URL.revokeObjectURL(url);
            handOver();
          } else if (data.kind === "painted") {
            spare = data.pixels;
            framePainted();
          } else if (data.kind === "sample") {
            samples.shift()(data.words);
          }
        };
        worker.postMessage({ kind: "hello" });
        return;
      } catch (error) {
        console.info(`The screen is painted by the page itself: ${error}`);
      }
    }
    paintOnThePage();
  }

  function handOver() {
    if (painterKind !== "starting") return;
    const offscreen = $("screen").transferControlToOffscreen();
    worker.postMessage({ kind: "canvas", canvas: offscreen }, [offscreen]);
    painterKind = "worker";
    if (screen) worker.postMessage({ kind: "colours", colours: screen.colours });
    if (framePending) sendFrame();
  }

  function paintOnThePage() {
    if (painterKind === "page") return;
    if (worker) worker.terminate();
    worker = null;
    painterKind = "page";
    onPage = SuiteScreenPainter($("screen").getContext("2d"));
    if (screen) onPage.setColours(screen.colours);
    if (framePending) {
      framePending = false;
      frame();
    }
  }

  // The program's frames: each is the screen as the program left it at a poll. The worker is
  // sent one at a time, the next once it has shown the last; this thread paints at the
  // browser's next frame.
  let framePending = false; // a frame waits to be painted
  let painting = false;     // the worker paints one
  let newSize = null;       // the canvas's size, to be given with the next frame
  // The frames by number: the last the program gave, the last sent to the worker, the last the
  // canvas shows; and whenPainted's promises, each waiting for a number to be shown.
  let frameNumber = 0, sentNumber = 0, shownNumber = 0;
  let paintedWaiters = [];

  function frame() {
    ++frameNumber;
    framePending = true;
    if (painterKind === "worker") {
      if (!painting) sendFrame();
    } else if (painterKind === "page" && !pageFrameAsked) {
      pageFrameAsked = true;
      requestAnimationFrame(paintPageFrame);
    }
  }

  // NOTE: a copy of the screen's colour numbers, handed over with the message: the worker
  // cannot read the program's memory. The worker gives the copy's buffer back with its answer,
  // for the next frame, so the page makes no new one at every frame.
  let spare = null;
  function sendFrame() {
    framePending = false;
    if (!screen) {
      framesShown(frameNumber);
      return;
    }
    painting = true;
    sentNumber = frameNumber;
    const indices = screenIndices();
    let pixels;
    if (spare && spare.byteLength === indices.length) {
      pixels = new Uint8Array(spare);
      pixels.set(indices);
    } else {
      pixels = indices.slice();
    }
    spare = null;
    worker.postMessage({ kind: "frame", pixels: pixels.buffer, width: screen.width, height: screen.height,
                         size: newSize }, [pixels.buffer]);
    newSize = null;
    SuiteCursor.place(screen);
  }

  function framePainted() {
    painting = false;
    framesShown(sentNumber);
    if (framePending) sendFrame();
  }

  let pageFrameAsked = false;
  function paintPageFrame() {
    pageFrameAsked = false;
    framePending = false;
    if (screen) {
      onPage.paint(screenIndices(), screen.width, screen.height);
      SuiteCursor.place(screen);
    }
    framesShown(frameNumber);
  }

  // Once the canvas shows the last frame given so far, or a later one.
  function whenPainted() {
    const awaited = frameNumber;
    return new Promise((done) => {
      if (shownNumber >= awaited) done();
      else paintedWaiters.push({ awaited, done });
    });
  }
  function framesShown(number) {
    shownNumber = Math.max(shownNumber, number);
    const due = paintedWaiters.filter((waiter) => waiter.awaited <= number);
    paintedWaiters = paintedWaiters.filter((waiter) => waiter.awaited > number);
    for (const waiter of due) waiter.done();
  }

  // The canvas's colour at the middle of each screen pixel's block, a word a screen pixel, once
  // the canvas shows the last frame; null with no screen.
  async function shownColours() {
    await whenPainted();
    if (!screen) return null;
    const { width, height } = screen;
    if (painterKind === "worker") {
      return new Promise((done) => {
        samples.push(done);
        worker.postMessage({ kind: "sample", width, height });
      });
    }
    return onPage ? onPage.sample(width, height) : null;
  }

  // The canvas at a new size, the whole screen painted again.
  function resize(width, height) {
    SuiteCursor.forget();
    if (painterKind === "worker") {
      if (screen) newSize = { width, height };
      else worker.postMessage({ kind: "size", size: { width, height } });
    } else if (painterKind === "page") {
      onPage.resize(width, height);
    } else {
      const canvas = $("screen");
      canvas.width = width;
      canvas.height = height;
    }
    if (screen) frame();
  }

  // The screen's colour numbers, read from the program's memory (which may have grown since).
  function screenIndices() {
    return screen.owner.HEAPU8.subarray(screen.pixels, screen.pixels + screen.width * screen.height);
  }

  // The 4:3 picture as large as its box allows, letterboxed. The canvas holds the screen
  // enlarged by whole pixels to at least the shown size, so every screen pixel has the same
  // crisp shape; the browser scales that down the last fraction.
  function fit() {
    startPainter();
    const canvas = $("screen");
    const box = $("screen-box");
    const ratio = window.devicePixelRatio || 1;
    const style = getComputedStyle(box);
    const padX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const padY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    const boxWidth = (box.clientWidth - padX) * ratio;
    const boxHeight = (box.clientHeight - padY) * ratio;
    const shownWidth = Math.max(1, Math.floor(Math.min(boxWidth, (boxHeight * 4) / 3)));
    const shownHeight = Math.max(1, Math.floor((shownWidth * 3) / 4));
    const width = screen ? screen.width : 640;
    const height = screen ? screen.height : 480;
    canvas.style.width = `${shownWidth / ratio}px`;
    canvas.style.height = `${shownHeight / ratio}px`;
    resize(width * Math.max(1, Math.ceil(shownWidth / width)),
           height * Math.max(1, Math.ceil(shownHeight / height)));
  }

  // The program hides the mouse pointer over the screen (it draws its own); an ended program
  // gives it back.
  function hidePointer() {
    $("screen").style.cursor = "none";
  }
  function showPointer() {
    $("screen").style.cursor = "";
  }

  // The Save button: the screen as name.png, one pixel per screen pixel.
  function savePng(name) {
    // The keys go on to the program.
    $("screen").focus();
    if (!screen) return;
    picture().toBlob((blob) => {
      const link = document.createElement("a");
      link.download = `${name}.png`;
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }

  // The shown screen (null when none), and its picture at one pixel per screen pixel, from the
  // program's memory (null before the first screen, the last screen's once it is gone).
  const shown = () => screen;
  function picture() {
    if (plain && screen) {
      const context = plain.getContext("2d");
      const image = context.createImageData(screen.width, screen.height);
      const words = new Uint32Array(image.data.buffer);
      const indices = screenIndices();
      for (let i = 0; i < indices.length; ++i) words[i] = screen.colours[indices[i] & 15];
      context.putImageData(image, 0, 0);
    }
    return plain;
  }

  // Who paints the canvas (see painterKind).
  const painter = () => painterKind;

  return { show, hide, frame, fit, hidePointer, showPointer, savePng, shown, picture, shownColours, painter };
})();
