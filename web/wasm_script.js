// Writes a program's WebAssembly as a script (its bytes in base64, as SuiteWasmBase64) for a
// copy of the site opened from a folder, where a page may load scripts but not fetch files.
// Usage: node wasm_script.js PROGRAM.wasm PROGRAM.wasm.js
"use strict";

const fs = require("fs");

const [input, output] = process.argv.slice(2);
const base64 = fs.readFileSync(input).toString("base64");
fs.writeFileSync(output, `globalThis.SuiteWasmBase64 = "${base64}";\n`);
