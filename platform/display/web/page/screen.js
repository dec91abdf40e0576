// The screen in the page's canvas: shown when the program shows it, painted from the program's
// memory at the browser's frames, fitted to its box at the 4:3 shape, hidden when it is gone;
// the mouse pointer over it, and the Save button's PNG of it.
"use strict";

const SuiteScreen = (() => {
  let screen = null;        // {owner, pixels, width, height, cursor, colours, palette}: the shown screen
  let plain = null;         // a canvas of the screen's own size, one pixel per screen pixel
  let plainImage = null;
  let painted = null;       // the colour numbers the canvas shows
  let framePending = false;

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
    plainImage = plain.getContext("2d").createImageData(width, height);
    painted = null;
    plainPainted = false;
    document.title = `${title} - ${document.title.split(" - ").pop()}`;
    $("save-png").disabled = false;
    fit();
    frame();
  }

  // The screen is gone from the page: the Save button waits for the next one.
  function hide() {
    screen = null;
    $("save-png").disabled = true;
    SuiteCursor.place(null);
    SuiteWords.clear();
    const canvas = $("screen");
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
  }

  // Painted at the browser's next frame, from the screen as the program left it at its poll.
  function frame() {
    if (framePending) return;
    framePending = true;
    requestAnimationFrame(paint);
  }

  // NOTE: the canvas is painted by putImageData, in tiles, not by drawing the plain canvas
  // scaled onto it. In a browser without a GPU, a scaled drawImage rasterizes the whole region
  // it covers at every frame, and a drawImage after each putImageData copies the whole plain
  // canvas anew; with the bodies of nbody spread over the screen that took about a tenth of
  // the page's thread from the program.
  const TILE = 16;          // screen pixels a side
  let dirtyTiles = null;    // a byte a tile: changed since the last frame
  let tileRow = null;       // one row of tiles at the canvas's size, for putImageData
  let tileRowWords = null;
  let plainPainted = false; // the plain canvas shows plainImage

  // Only what changed since the last frame is converted and copied: a program that moves a
  // few points per frame costs the page a few tiles' work.
  function paint() {
    framePending = false;
    if (!screen) return;
    if (markChanges()) paintTiles();
    SuiteCursor.place(screen);
  }

  // The changed colour numbers into plainImage and painted, their tiles marked; whether any.
  function markChanges() {
    const indices = screenIndices();
    const width = screen.width;
    const out = new Uint32Array(plainImage.data.buffer);
    if (!painted || painted.length !== indices.length) painted = new Uint8Array(indices.length).fill(255);
    const tilesAcross = Math.ceil(width / TILE);
    const tileCount = tilesAcross * Math.ceil(screen.height / TILE);
    if (!dirtyTiles || dirtyTiles.length !== tileCount) dirtyTiles = new Uint8Array(tileCount);
    else dirtyTiles.fill(0);
    const colours = screen.colours;
    let changed = false;
    // Four colour numbers at a time (the screen's bytes lie on a word boundary, and every
    // screen's width is a multiple of four, so a word never spans two rows, nor two tiles of
    // TILE, itself a multiple of four).
    const words = new Uint32Array(indices.buffer, indices.byteOffset, indices.length >> 2);
    const paintedWords = new Uint32Array(painted.buffer, 0, painted.length >> 2);
    // tiles: the first tile of the row of tiles that row y lies in.
    for (let w = 0, x = 0, y = 0, tiles = 0; w < words.length; ++w, x += 4) {
      if (x === width) {
        x = 0;
        if (++y % TILE === 0) tiles += tilesAcross;
      }
      const word = words[w];
      if (word === paintedWords[w]) continue;
      paintedWords[w] = word;
      const i = w * 4;
      out[i] = colours[word & 15];
      out[i + 1] = colours[(word >>> 8) & 15];
      out[i + 2] = colours[(word >>> 16) & 15];
      out[i + 3] = colours[(word >>> 24) & 15];
      dirtyTiles[tiles + Math.floor(x / TILE)] = 1;
      changed = true;
    }
    if (changed) plainPainted = false;
    return changed;
  }

  // The marked tiles from plainImage onto the canvas, enlarged by whole pixels, a run of
  // neighbouring tiles in one call.
  function paintTiles() {
    const width = screen.width, height = screen.height;
    const canvas = $("screen");
    const scaleX = canvas.width / width, scaleY = canvas.height / height;
    const rowWidth = canvas.width;
    if (!tileRow || tileRow.width !== rowWidth || tileRow.height !== TILE * scaleY) {
      tileRow = new ImageData(rowWidth, TILE * scaleY);
      tileRowWords = new Uint32Array(tileRow.data.buffer);
    }
    const source = new Uint32Array(plainImage.data.buffer);
    const context = canvas.getContext("2d");
    const tilesAcross = Math.ceil(width / TILE);
    for (let top = 0, tile = 0; top < height; top += TILE, tile += tilesAcross) {
      const rows = Math.min(TILE, height - top);
      for (let column = 0; column < tilesAcross;) {
        if (!dirtyTiles[tile + column]) {
          ++column;
          continue;
        }
        const first = column;
        while (column < tilesAcross && dirtyTiles[tile + column]) ++column;
        const left = first * TILE, columns = Math.min(column * TILE, width) - left;
        for (let row = 0; row < rows; ++row) {
          const from = (top + row) * width + left;
          const to = row * scaleY * rowWidth + left * scaleX;
          for (let x = 0, at = to; x < columns; ++x) {
            const colour = source[from + x];
            for (let k = 0; k < scaleX; ++k) tileRowWords[at++] = colour;
          }
          for (let copy = 1; copy < scaleY; ++copy)
            tileRowWords.copyWithin(to + copy * rowWidth, to, to + columns * scaleX);
        }
        context.putImageData(tileRow, 0, top * scaleY, left * scaleX, 0, columns * scaleX, rows * scaleY);
      }
    }
  }

  // The whole screen again (a new canvas size).
  function repaint() {
    painted = null;
    SuiteCursor.forget();
    paint();
  }

  // The screen's colour numbers, read from the program's memory (which may have grown since).
  function screenIndices() {
    return screen.owner.HEAPU8.subarray(screen.pixels, screen.pixels + screen.width * screen.height);
  }

  // The 4:3 picture as large as its box allows, letterboxed. The canvas holds the screen
  // enlarged by whole pixels to at least the shown size, so every screen pixel has the same
  // crisp shape; the browser scales that down the last fraction.
  function fit() {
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
    canvas.width = width * Math.max(1, Math.ceil(shownWidth / width));
    canvas.height = height * Math.max(1, Math.ceil(shownHeight / height));
    canvas.style.width = `${shownWidth / ratio}px`;
    canvas.style.height = `${shownHeight / ratio}px`;
    if (screen) repaint();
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

  // The shown screen (null when none), its picture at one pixel per screen pixel (null before
  // the first screen), and whether a frame waits for the browser to paint it.
  const shown = () => screen;
  function picture() {
    if (plain && !plainPainted) {
      plain.getContext("2d").putImageData(plainImage, 0, 0);
      plainPainted = true;
    }
    return plain;
  }
  const paintPending = () => framePending;

  return { show, hide, frame, fit, hidePointer, showPointer, savePng, shown, picture, paintPending };
})();
