// The page's test probes (SuiteProbes, platform/display/web/page_probes.js), which the site's
// pages do not load: added to every document a test's or the benchmark's page opens, reloads
// included.
"use strict";

const fs = require("fs");
const path = require("path");

const PROBES = path.join(__dirname, "..", "..", "platform", "display", "web", "page_probes.js");

// Call before the page's first goto.
async function addProbes(page) {
  await page.evaluateOnNewDocument(fs.readFileSync(PROBES, "utf8"));
}

module.exports = { addProbes };
