// The suite in the page against the native build: nbody's steps per second in a page (headless
// Chromium, drawing on its canvas; the build with vector instructions, and the plain build that
// browsers without them load), on the native off-screen display and in the native window
// (on a virtual X server started here, when Xvfb is there), at 10 and 60 bodies, each side the
// same number of steps of the sun and planets (every body stays on the screen, the scene put
// back every 4096 steps), each side's figure the best of its runs, and again the best of their
// fastest blocks (whole scenes of at least 100 ms each, frames and turns included), which a
// shared machine's noise disturbs less; and the CPU that a page whose program waits for a key
// costs, its renderer process measured over 5 s; and the CPU of a hidden page whose program
// (nbody) would otherwise draw without pause.
// Usage: node bench/web_bench.js WEB_BUILD_DIR NATIVE_BIN_DIR [waiting]
// (waiting: the waiting page's figure alone).
"use strict";

const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const path = require("path");
const { serve } = require("../web/tests/static_server");
const { launch } = require("../web/tests/browser");
const { addProbes } = require("../web/tests/probes");

// Steps a run, about 5 s of native off-screen steps at each number of bodies.
const STEPS = { 10: 800000, 60: 30000 };
// The machine is shared: each figure is the best of a few alternating runs (BENCH_ROUNDS, 3).
const ROUNDS = Number(process.env.BENCH_ROUNDS || 3);
const CLOCK_TICKS = 100;  // USER_HZ of /proc/PID/stat

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A run's rates: the whole run's, and its fastest block's (whole scenes, at least 100 ms).
function stepRate(out, steps) {
  const text = out.toString();
  const done = /(\d+) steps in /.exec(text);
  if (!done || Number(done[1]) !== steps) throw new Error(`a run that did not do ${steps} steps: ${text}`);
  const block = /fastest block: ([\d.]+) steps\/s/.exec(text);
  if (!block) throw new Error(`a run without a whole block: ${text}`);
  return { run: Number(/([\d.]+) steps per second/.exec(text)[1]), block: Number(block[1]) };
}

// The best of each rate over a side's runs.
function best(a, b) {
  return { run: Math.max(a.run, b.run), block: Math.max(a.block, b.block) };
}

// The native step rate, off-screen (display null) or in the window on X display `display`.
function nativeRate(binDir, bodies, display) {
  const env = { ...process.env };
  delete env.BGI_SNAPSHOT;
  if (display) {
    delete env.BGI_DISPLAY;
    env.DISPLAY = display;
  } else {
    env.BGI_DISPLAY = "headless";
  }
  const steps = STEPS[bodies];
  const out = execFileSync(path.join(binDir, "nbody_step_rate"), [`${steps}steps`, String(bodies), "sun"],
                           { env, input: "" });
  return stepRate(out, steps);
}

// A virtual X server for the native window, or null when there is none to start.
async function startXServer() {
  let server;
  try {
    server = spawn("Xvfb", ["-displayfd", "3", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  } catch {
    return null;
  }
  const number = await new Promise((resolve) => {
    let text = "";
    server.on("error", () => resolve(null));
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    setTimeout(() => resolve(null), 10000);
  });
  if (number === null) {
    server.kill();
    return null;
  }
  return { display: `:${number}`, stop: () => server.kill() };
}

// The page's rate, in the build with vector instructions that a browser with them loads, or
// (plain) in the build every other browser loads, as if the browser had none.
async function pageRate(browser, benchUrl, bodies, plain) {
  const page = await browser.newPage();
  await addProbes(page);
  if (plain) await page.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; });
  await page.goto(`${benchUrl}index.html?run=${STEPS[bodies]}steps&bodies=${bodies}&scene=sun`);
  for (;;) {
    // NOTE: the state without the screen: reading the canvas back, as the tests do, would take
    // a quarter of the page's time from the program being measured.
    const state = await page.evaluate(() => SuiteProbes.state());
    if (/ steps in /.test(state.transcript)) {
      const loaded = await page.evaluate(() => SuiteProgram.moduleName);
      await page.close();
      const expected = plain ? "nbody_step_rate" : "nbody_step_rate.simd";
      if (loaded !== expected) throw new Error(`the page loaded ${loaded}, not ${expected}`);
      return stepRate(state.transcript, STEPS[bodies]);
    }
    if (!state.running) throw new Error(`the benchmark page ended without a rate: ${state.status}`);
    await sleep(250);
  }
}

// CPU seconds (user and system) of the browser's renderer processes so far.
function rendererCpu(browserPid) {
  let total = 0;
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let commandLine, stat;
    try {
      commandLine = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;
    }
    if (!commandLine.includes("--type=renderer")) continue;
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    // fields[1] is the parent; utime and stime are fields 14 and 15 of the whole line.
    if (!isDescendant(Number(entry), browserPid)) continue;
    total += (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;
  }
  return total;
}

function isDescendant(pid, ancestor) {
  for (let current = pid; current > 1;) {
    if (current === ancestor) return true;
    try {
      const stat = fs.readFileSync(`/proc/${current}/stat`, "utf8");
      current = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    } catch {
      return false;
    }
  }
  return false;
}

// The renderer's CPU over 5 s while trajectory's greeting waits for a key, the canvas having
// the focus: from 2 s after the page opened, while its cursor blinks (for about 10 s), and from
// 12 s, once the cursor stands still. Percentages of a core.
// NOTE: in a browser of its own, so that no renderer of a page closed before still winds down
// while the waiting page is measured.
async function waitingCpu(siteUrl) {
  const { browser, close } = await launch();
  try {
    return await waitingPageCpu(browser, siteUrl);
  } finally {
    await close();
  }
}

async function waitingPageCpu(browser, siteUrl) {
  const page = await browser.newPage();
  await page.goto(`${siteUrl}trajectory.html`);
  const opened = Date.now();
  const pid = browser.process().pid;
  const over5Seconds = async (from) => {
    await sleep(opened + from - Date.now());
    const before = rendererCpu(pid);
    const started = Date.now();
    await sleep(5000);
    const used = rendererCpu(pid) - before;
    return (100 * used) / ((Date.now() - started) / 1000);
  };
  const blinking = await over5Seconds(2000);
  const focused = await page.evaluate(() => document.hasFocus() &&
                                      document.activeElement === document.getElementById("screen"));
  if (!focused) throw new Error("the waiting page's canvas lacks the focus: its cursor would not blink");
  const still = await over5Seconds(12000);
  await page.close();
  return { blinking, still };
}

// The renderers' CPU over 5 s while nbody's page, its bodies moving, lies behind another tab
// (a blank one), from 1 s after it was hidden. Percentage of a core.
async function hiddenCpu(siteUrl) {
  const { browser, close } = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${siteUrl}nbody.html`);
    await page.waitForFunction(() => SuiteProgram.transcript.includes("File Name"));
    await page.keyboard.type("sun_and_planets.scn\n");
    await sleep(1000);
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(1000);
    const pid = browser.process().pid;
    const before = rendererCpu(pid);
    const started = Date.now();
    await sleep(5000);
    const used = rendererCpu(pid) - before;
    return (100 * used) / ((Date.now() - started) / 1000);
  } finally {
    await close();
  }
}

async function main() {
  const [webDir, binDir, only] = process.argv.slice(2);
  const bench = await serve(path.join(webDir, "bench"));
  const site = await serve(path.join(webDir, "site"));
  const { browser, close } = await launch();
  const x = only === "waiting" ? null : await startXServer();
  if (only !== "waiting" && !x) console.log("(no Xvfb: the native window is left out)");
  try {
    for (const bodies of only === "waiting" ? [] : [10, 60]) {
      const none = { run: 0, block: 0 };
      let native = none, inWindow = none, inPage = none, inPlainPage = none;
      for (let round = 0; round < ROUNDS; ++round) {
        native = best(native, nativeRate(binDir, bodies, null));
        if (x) inWindow = best(inWindow, nativeRate(binDir, bodies, x.display));
        inPage = best(inPage, await pageRate(browser, bench.url, bodies, false));
        inPlainPage = best(inPlainPage, await pageRate(browser, bench.url, bodies, true));
      }
      const share = (page, rate) => `${((100 * page) / rate).toFixed(0)}%`;
      for (const kind of ["run", "block"]) {
        console.log(`nbody ${bodies} bodies, ${STEPS[bodies]} steps a run, best of ${ROUNDS}, ` +
                    (kind === "run" ? "whole runs: " : "fastest blocks: ") +
                    `${inPage[kind].toFixed(0)} steps/s in the page, ` +
                    `${native[kind].toFixed(0)} native off-screen (page ${share(inPage[kind], native[kind])})` +
                    (x ? `, ${inWindow[kind].toFixed(0)} native window ` +
                         `(page ${share(inPage[kind], inWindow[kind])})` : ""));
        console.log(`  a browser without vector instructions: ${inPlainPage[kind].toFixed(0)} steps/s ` +
                    `(${share(inPlainPage[kind], native[kind])} of native off-screen)`);
      }
    }
    const waiting = await waitingCpu(site.url);
    console.log(`waiting page (trajectory's greeting): renderer CPU over 5 s ` +
                `${waiting.blinking.toFixed(2)}% of a core while its cursor blinks, ` +
                `${waiting.still.toFixed(2)}% once it stands still`);
    console.log(`hidden page (nbody drawing, behind another tab): renderer CPU over 5 s ` +
                `${(await hiddenCpu(site.url)).toFixed(2)}% of a core`);
  } finally {
    if (x) x.stop();
    await close();
    await bench.close();
    await site.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
