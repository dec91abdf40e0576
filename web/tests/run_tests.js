// The pages in headless Chromium (or Firefox ESR, SUITE_BROWSER=firefox): each program's page
// driven by keys, mouse and taps as a person would, its canvas compared with the native
// off-screen display's snapshot after the same input.
// Usage: node run_tests.js SITE_DIR NATIVE_BIN_DIR [TEST_NAME...]
"use strict";

const path = require("path");
const { serve } = require("./static_server");
const { launch } = require("./browser");
const pageTests = require("./page_tests");

const browserName = process.env.SUITE_BROWSER === "firefox" ? "firefox" : "chromium";

async function main() {
  const [siteDir, binDir, ...only] = process.argv.slice(2);
  if (!siteDir || !binDir) throw new Error("usage: run_tests.js SITE_DIR NATIVE_BIN_DIR [TEST...]");
  const site = await serve(siteDir);
  const { browser, close } = await launch();
  const context = { site: site.url, siteDir: path.resolve(siteDir), binDir: path.resolve(binDir), browser,
                    shots: process.env.WEB_TEST_SHOTS || "" };
  let failed = 0;
  try {
    for (const [name, test] of Object.entries(pageTests)) {
      if (only.length && !only.includes(name)) continue;
      const started = Date.now();
      try {
        await test(context);
        console.log(`PASS ${name} [${browserName}] (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name} [${browserName}]: ${error.stack || error}`);
      }
    }
  } finally {
    await close();
    await site.close();
  }
  if (failed) {
    console.log(`${failed} page test(s) failed`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
