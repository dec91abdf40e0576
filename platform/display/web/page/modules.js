// Which build of the program the page loads, and its loading: a program built twice (nbody,
// whose step computes the most) is loaded with WebAssembly's vector instructions
// (PROGRAM.simd.js) where the browser has them, and as PROGRAM.js everywhere else, so that a
// browser without them still runs every program.
"use strict";

const SuiteModules = (() => {
  // The smallest module that uses a vector instruction of the final standard (i8x16.popcnt):
  // a browser that validates it has them all.
  const VECTOR_PROBE = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,        // magic, version
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,              // type: () -> v128
    0x03, 0x02, 0x01, 0x00,                                // one function of that type
    0x0a, 0x0a, 0x01, 0x08, 0x00,                          // its code, no locals:
    0x41, 0x00, 0xfd, 0x0f, 0xfd, 0x62, 0x0b,              // i32.const 0 i8x16.splat i8x16.popcnt
  ]);

  function vectorInstructions() {
    try {
      return typeof WebAssembly === "object" && WebAssembly.validate(VECTOR_PROBE);
    } catch {
      return false;
    }
  }

  // The module's file name, without ".js" or ".wasm": name.simd where there is such a build and
  // the browser runs it.
  function choose(name, hasVectorBuild) {
    return hasVectorBuild && vectorInstructions() ? `${name}.simd` : name;
  }

  // The module's script (it defines createSuiteProgram), for then(); failed(why) when it cannot
  // be loaded.
  function load(module, then, failed) {
    const script = document.createElement("script");
    script.src = `${module}.js`;
    script.onload = then;
    script.onerror = () => failed(`${module}.js could not be loaded`);
    document.head.append(script);
  }

  return { choose, load, vectorInstructions };
})();
