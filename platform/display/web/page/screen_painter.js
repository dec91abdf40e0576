// The painting of the screen onto a canvas, by the 2D context of the canvas or of an
// OffscreenCanvas that stands for it: the colour numbers turned into the palette's colours and
// enlarged by whole pixels, only where they changed since the last frame; and the canvas read
// back, a colour a screen pixel, for the page's tests.
// NOTE: SuiteScreenPainter and SuiteScreenPainterWorker use nothing outside themselves: their
// source is also the script of the worker that paints where the browser has OffscreenCanvas
// (screen.js), so that the browser's work for each frame (its copies of the canvas, its commit)
// stays off the thread the program computes on.
"use strict";

// context: the 2D context to paint on; its canvas's size is the screen enlarged by whole pixels.
function SuiteScreenPainter(context) {
  const TILE = 16;          // screen pixels a side
  let colours = null;       // the palette as the canvas's words (0xAABBGGRR)
  let painted = null;       // the colour numbers the canvas shows
  let converted = null;     // the colours of the screen's pixels as last converted
  let dirtyTiles = null;    // a byte a tile: changed since the last frame
  let tileRow = null;       // one row of tiles at the canvas's size, for putImageData
  let tileRowWords = null;

  // The screen's colour numbers (width * height bytes) onto the canvas where they changed.
  function paint(indices, width, height) {
    if (markChanges(indices, width, height)) paintTiles(width, height);
  }

  // The changed colour numbers converted and remembered, their tiles marked; whether any.
  function markChanges(indices, width, height) {
    if (!painted || painted.length !== indices.length) {
      painted = new Uint8Array(indices.length).fill(255);
      converted = new Uint32Array(indices.length);
    }
    const tilesAcross = Math.ceil(width / TILE);
    const tileCount = tilesAcross * Math.ceil(height / TILE);
    if (!dirtyTiles || dirtyTiles.length !== tileCount) dirtyTiles = new Uint8Array(tileCount);
    else dirtyTiles.fill(0);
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
      converted[i] = colours[word & 15];
      converted[i + 1] = colours[(word >>> 8) & 15];
      converted[i + 2] = colours[(word >>> 16) & 15];
      converted[i + 3] = colours[(word >>> 24) & 15];
      dirtyTiles[tiles + Math.floor(x / TILE)] = 1;
      changed = true;
    }
    return changed;
  }

  // The marked tiles onto the canvas, enlarged by whole pixels, a run of neighbouring tiles in
  // one call.
  // NOTE: by putImageData, not by drawing a canvas of the screen's own size scaled: in a
  // browser without a GPU, a scaled drawImage rasterizes the whole region it covers at every
  // frame, and a drawImage after each putImageData copies the whole source canvas anew.
  function paintTiles(width, height) {
    const canvas = context.canvas;
    const scaleX = canvas.width / width, scaleY = canvas.height / height;
    const rowWidth = canvas.width;
    if (!tileRow || tileRow.width !== rowWidth || tileRow.height !== TILE * scaleY) {
      tileRow = new ImageData(rowWidth, TILE * scaleY);
      tileRowWords = new Uint32Array(tileRow.data.buffer);
    }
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
            const colour = converted[from + x];
            for (let k = 0; k < scaleX; ++k) tileRowWords[at++] = colour;
          }
          for (let copy = 1; copy < scaleY; ++copy)
            tileRowWords.copyWithin(to + copy * rowWidth, to, to + columns * scaleX);
        }
        context.putImageData(tileRow, 0, top * scaleY, left * scaleX, 0, columns * scaleX, rows * scaleY);
      }
    }
  }

  // A new palette, or a new size of the canvas (which clears it): the next frame paints all.
  function setColours(palette) {
    colours = palette;
    painted = null;
  }
  function resize(width, height) {
    context.canvas.width = width;
    context.canvas.height = height;
    painted = null;
  }
  function clear() {
    context.clearRect(0, 0, context.canvas.width, context.canvas.height);
    painted = null;
  }

  // The canvas's colour at the middle of each screen pixel's block, a word a screen pixel.
  // NOTE: read through a copy of the screen's own size, drawn without smoothing, so that the
  // canvas itself is never read back and little is.
  function sample(width, height) {
    const copy = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(width, height)
                                                       : document.createElement("canvas");
    copy.width = width;
    copy.height = height;
    const copyContext = copy.getContext("2d");
    copyContext.imageSmoothingEnabled = false;
    copyContext.drawImage(context.canvas, 0, 0, width, height);
    return new Uint32Array(copyContext.getImageData(0, 0, width, height).data.buffer);
  }

  return { paint, setColours, resize, clear, sample };
}

// The worker's side: the page's messages to a painter on the OffscreenCanvas it was given.
// Each frame is answered once the browser has shown it, which is when the page sends the next,
// and the frame's buffer goes back with the answer.
function SuiteScreenPainterWorker() {
  let painter = null;
  onmessage = ({ data }) => {
    switch (data.kind) {
      case "hello":
        postMessage({ kind: "ready" });
        break;
      case "canvas":
        painter = SuiteScreenPainter(data.canvas.getContext("2d"));
        break;
      case "colours":
        painter.setColours(data.colours);
        break;
      case "size":
        painter.resize(data.size.width, data.size.height);
        break;
      case "clear":
        painter.clear();
        break;
      case "frame": {
        if (data.size) painter.resize(data.size.width, data.size.height);
        const pixels = data.pixels;
        painter.paint(new Uint8Array(pixels), data.width, data.height);
        // NOTE: a worker that the browser gives no frames (one without requestAnimationFrame,
        // or a canvas out of sight) still answers, a little later.
        let answered = false;
        let timer = null;
        const answer = () => {
          if (answered) return;
          answered = true;
          clearTimeout(timer);
          postMessage({ kind: "painted", pixels }, [pixels]);
        };
        if (typeof requestAnimationFrame === "function") requestAnimationFrame(answer);
        timer = setTimeout(answer, 100);
        break;
      }
      case "sample":
        postMessage({ kind: "sample", words: painter.sample(data.width, data.height) });
        break;
    }
  };
}
