// The page without a network: the site's service worker (sw.js) keeps it after one visit. A
// copy of the site opened from a folder has no service worker, and loads its program's
// WebAssembly as a script (PROGRAM.wasm.js), since such a page cannot fetch files.
"use strict";

const SuiteOffline = (() => {
  // Only the site's own pages, which name its manifest (not the benchmark's).
  // NOTE: the manifest's link is made here, not in the page: a page opened from a folder may
  // not read it, and the browser would say so on its console.
  function keep() {
    const manifest = document.documentElement.dataset.manifest;
    if (!manifest || location.protocol === "file:") return;
    const link = document.createElement("link");
    link.rel = "manifest";
    link.href = manifest;
    document.head.append(link);
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.info(`This page cannot be kept for use without a network: ${error}`);
    });
  }

  const fromFolder = () => location.protocol === "file:";

  // The program's WebAssembly from its script, for then(bytes); failed(why) when it is missing.
  let bytes = null;
  function programBytes(name, then, failed) {
    if (bytes) {
      then(bytes);
      return;
    }
    const script = document.createElement("script");
    script.src = `${name}.wasm.js`;
    script.onload = () => {
      const text = atob(globalThis.SuiteWasmBase64);
      delete globalThis.SuiteWasmBase64;
      bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      then(bytes);
    };
    script.onerror = () => failed(`${name}.wasm.js is missing from this folder`);
    document.head.append(script);
  }

  return { keep, fromFolder, programBytes };
})();

SuiteOffline.keep();
