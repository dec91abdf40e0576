// Enough of a PNG reader for the tests: the colour numbers of a palette PNG as the off-screen
// display writes it (4 bits per pixel), and the pixels of an 8-bit RGBA PNG as a browser's
// canvas saves it; not interlaced.
"use strict";

const fs = require("fs");
const zlib = require("zlib");

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The header and the rows, unfiltered, of the PNG in file (its path or its bytes): {width,
// height, depth, colourType, rows[]}.
function readPng(file) {
  const data = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
  let offset = 8;
  let width = 0, height = 0, depth = 0, colourType = 0;
  const compressed = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      if (body[12] !== 0) throw new Error(`${file}: interlaced PNGs are not read here`);
    } else if (type === "IDAT") {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  const bitsPerPixel = channels * depth;
  const pixelBytes = Math.max(1, bitsPerPixel >> 3);
  const rowBytes = Math.ceil((width * bitsPerPixel) / 8);
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const rows = [];
  let previous = new Uint8Array(rowBytes);
  for (let y = 0; y < height; ++y) {
    const start = y * (rowBytes + 1);
    const filter = raw[start];
    const row = new Uint8Array(rowBytes);
    for (let i = 0; i < rowBytes; ++i) {
      const x = raw[start + 1 + i];
      const a = i >= pixelBytes ? row[i - pixelBytes] : 0, b = previous[i];
      const c = i >= pixelBytes ? previous[i - pixelBytes] : 0;
      row[i] = (filter === 0 ? x : filter === 1 ? x + a : filter === 2 ? x + b
                : filter === 3 ? x + ((a + b) >> 1) : x + paeth(a, b, c)) & 0xff;
    }
    rows.push(row);
    previous = row;
  }
  return { width, height, depth, colourType, rows };
}

function readPngIndices(file) {
  const { width, height, depth, colourType, rows } = readPng(file);
  if (colourType !== 3 || depth !== 4) throw new Error(`${file}: not a 4-bit palette PNG`);
  const pixels = new Uint8Array(width * height);
  rows.forEach((row, y) => {
    for (let x = 0; x < width; ++x)
      pixels[y * width + x] = x % 2 === 0 ? row[x >> 1] >> 4 : row[x >> 1] & 15;
  });
  return { width, height, pixels };
}

// An 8-bit RGBA or RGB PNG's pixels as 0xRRGGBB.
function readPngColours(file) {
  const { width, height, depth, colourType, rows } = readPng(file);
  if (depth !== 8 || (colourType !== 6 && colourType !== 2)) throw new Error(`${file}: not 8-bit RGB(A)`);
  const step = colourType === 6 ? 4 : 3;
  const pixels = new Uint32Array(width * height);
  rows.forEach((row, y) => {
    for (let x = 0; x < width; ++x)
      pixels[y * width + x] = (row[x * step] << 16) | (row[x * step + 1] << 8) | row[x * step + 2];
  });
  return { width, height, pixels };
}

module.exports = { readPngIndices, readPngColours };
