// The colour numbers of a palette PNG as the off-screen display writes it (4 bits per pixel,
// not interlaced): enough of a PNG reader to compare native snapshots with the page's screen.
"use strict";

const fs = require("fs");
const zlib = require("zlib");

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function readPngIndices(file) {
  const data = fs.readFileSync(file);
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
  if (colourType !== 3 || depth !== 4) throw new Error(`${file}: not a 4-bit palette PNG`);
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const rowBytes = Math.ceil(width / 2);
  const previous = new Uint8Array(rowBytes);
  const row = new Uint8Array(rowBytes);
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const start = y * (rowBytes + 1);
    const filter = raw[start];
    for (let i = 0; i < rowBytes; ++i) {
      const x = raw[start + 1 + i];
      const a = i > 0 ? row[i - 1] : 0, b = previous[i], c = i > 0 ? previous[i - 1] : 0;
      row[i] = (filter === 0 ? x : filter === 1 ? x + a : filter === 2 ? x + b
                : filter === 3 ? x + ((a + b) >> 1) : x + paeth(a, b, c)) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      pixels[y * width + x] = x % 2 === 0 ? row[x >> 1] >> 4 : row[x >> 1] & 15;
    previous.set(row);
  }
  return { width, height, pixels };
}

module.exports = { readPngIndices };
