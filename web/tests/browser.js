// Debian's Chromium (or, with SUITE_BROWSER=firefox, Debian's Firefox ESR through WebDriver
// BiDi), headless, driven by puppeteer-core, with a profile of its own that is removed
// afterwards.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";

async function launch() {
  if (process.env.SUITE_BROWSER === "firefox") {
    const browser = await puppeteer.launch({ browser: "firefox", executablePath: FIREFOX,
                                             headless: true,
                                             defaultViewport: { width: 1024, height: 900 } });
    return { browser, close: () => browser.close() };
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "suite-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run",
    `--user-data-dir=${profile}`,
  ];
  // NOTE: Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args,
                                           defaultViewport: { width: 1024, height: 900 } });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

module.exports = { launch };
