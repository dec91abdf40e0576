// One test per page, run in order by run_tests.js. Each opens its page in the one browser (so
// the pages share the file store as a person's tabs do) and fails on any error the page writes
// to the browser's console.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { KnownDevices } = require("puppeteer-core");
const { nativeSnapshot, nativeScenarioFile } = require("./native");
const { readPngColours } = require("./png_indices");
const { addProbes } = require("./probes");
const { serve } = require("./static_server");
const { pathToFileURL } = require("url");

const FIXTURES = path.join(__dirname, "fixtures");
// The example scenarios every new store is given.
const EXAMPLES = fs.readdirSync(path.join(__dirname, "..", "..", "nbody", "examples")).sort();
// Downloads are read through Chromium's own protocol; Firefox's tests leave them out.
const CHROMIUM = process.env.SUITE_BROWSER !== "firefox";

const WHITE = 15;
const RED = 4;
const LIGHT_GREY = 7;
const BLUE = 1;
const GREEN = 2;

// Light grey pixels (the text screen's text) in rows top..bottom of the screen.
function textPixels(screen, top = 0, bottom = screen.height) {
  let count = 0;
  for (let i = top * screen.width; i < bottom * screen.width; ++i)
    if (screen.pixels[i] === LIGHT_GREY) ++count;
  return count;
}

// Types a line at the keyboard, Enter at its end.
async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// A letter beyond the US layout (é), as a keyboard of its language sends it: a key going down on
// the screen whose key is the letter.
async function typeLetter(page, letter) {
  await page.$eval("#screen", (canvas, key) => canvas.dispatchEvent(
      new KeyboardEvent("keydown", { key, code: "KeyE", bubbles: true, cancelable: true })), letter);
}

// options: device, one of puppeteer's KnownDevices, the page emulating it (its size, touch, a
// phone's pointer); site, where the site is (the test server's by default); within, the browser
// context the page opens in (the browser's default one when not given); script, a function run
// in the page before its own scripts. program may end in a query ("nbody?speed=60").
async function openPage(context, program, { device = null, site = context.site, within = context.browser,
                                            script = null } = {}) {
  const [name, query] = program.split("?");
  program = name;
  const page = await within.newPage();
  if (device) await page.emulate(device);
  if (script) await page.evaluateOnNewDocument(script);
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning" || message.type() === "warn")
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  await addProbes(page);
  await page.goto(`${site}${program}.html${query ? `?${query}` : ""}`, { waitUntil: "load" });
  const finish = async () => {
    // A page closed by the test runs no beforeunload: what its program wrote is waited for.
    await page.waitForFunction(() => typeof SuiteStore === "undefined" || SuiteStore.settled(),
                               { timeout: 10000 });
    if (context.shots)
      await page.screenshot({ path: path.join(context.shots, `${program}-end.png`), fullPage: true });
    await page.close();
    assert.deepEqual(problems, [], `${program}'s page wrote to the console`);
  };
  // With WEB_TEST_SHOTS, the page's screenshot and the screen's own picture.
  const shot = async (name) => {
    if (!context.shots) return;
    await page.screenshot({ path: path.join(context.shots, `${program}-${name}.png`) });
    const screen = await screenPng(page);
    if (screen) fs.writeFileSync(path.join(context.shots, `${program}-${name}-screen.png`), screen);
  };
  return { page, finish, shot };
}

// The shown screen's picture as the program drew it, one pixel per screen pixel: a PNG's bytes,
// or null with no screen.
async function screenPng(page) {
  const url = await page.evaluate(() => SuiteProbes.screenPng());
  return url ? Buffer.from(url.replace(/^data:image\/png;base64,/, ""), "base64") : null;
}

// The page's state, its screen's pixels as colour numbers (-1 where the canvas shows none of
// the screen's colours).
async function inspect(page) {
  const state = await page.evaluate(() => SuiteProbes.inspect());
  if (state.screen) {
    const text = state.screen.pixels;
    const pixels = new Array(text.length);
    for (let i = 0; i < text.length; ++i) pixels[i] = text.charCodeAt(i) === 63 ? -1 : text.charCodeAt(i) - 65;
    state.screen.pixels = pixels;
  }
  return state;
}

// Polls the page's state until check(state) is true.
async function waitFor(page, what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let state;
  for (;;) {
    state = await inspect(page);
    if (check(state)) return state;
    if (Date.now() > end) {
      delete state.screen;
      throw new Error(`timed out waiting for ${what}; page state ${JSON.stringify(state)}`);
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

// Waits until the screen has stayed the same for a while: the program waits for input.
async function waitForStillScreen(page, what, seconds = 20) {
  let last = "";
  let still = 0;
  return waitFor(page, what, (state) => {
    const now = state.screen ? state.screen.pixels.join("") : "";
    still = now && now === last ? still + 1 : 0;
    last = now;
    return still >= 3;
  }, seconds);
}

function assertSameScreen(shown, expected, what, against = "the native snapshot") {
  assert.ok(shown, `${what}: no screen shown`);
  assert.equal(`${shown.width}x${shown.height}`, `${expected.width}x${expected.height}`, what);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < expected.pixels.length; ++i) {
    if (shown.pixels[i] !== expected.pixels[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  assert.equal(differing, 0, `${what}: ${differing} pixels differ from ${against}, ` +
    `first at (${first % expected.width}, ${Math.floor(first / expected.width)})`);
}

async function clickScreenPixel(page, x, y, screen) {
  const box = await (await page.$("#screen")).boundingBox();
  await page.mouse.click(box.x + ((x + 0.5) * box.width) / screen.width,
                         box.y + ((y + 0.5) * box.height) / screen.height);
}

// The front page: a link, a line and a picture for each program.
async function frontPage(context) {
  const page = await context.browser.newPage();
  const problems = [];
  page.on("console", (message) => problems.push(`${message.type()}: ${message.text()}`));
  await page.goto(context.site, { waitUntil: "load" });
  const entries = await page.$$eval(".programs li", (items) => items.map((item) => ({
    link: item.querySelector("a").getAttribute("href"),
    line: item.textContent.trim(),
    pictures: [...item.querySelectorAll("img")].map((img) => img.naturalWidth),
  })));
  assert.deepEqual(entries.map((e) => e.link),
                   ["trajectory.html", "terrain.html", "nbody.html", "ellipse.html", "scenario.html"]);
  for (const entry of entries) {
    assert.ok(entry.line.length > 20, `no line about ${entry.link}`);
    assert.equal(entry.pictures.length, 1, `no picture of ${entry.link}`);
    assert.ok(entry.pictures[0] > 0, `the picture of ${entry.link} is missing`);
  }
  if (context.shots) await page.screenshot({ path: path.join(context.shots, "index.png"), fullPage: true });
  await page.close();
  assert.deepEqual(problems, []);
}

async function trajectory(context) {
  const { page, finish, shot } = await openPage(context, "trajectory");
  const native = (keys) => nativeSnapshot(context.binDir, "trajectory", keys, 1.5);
  // The greeting on the text screen: four lines of text at the top, nothing below.
  const greeting = await waitFor(page, "the greeting", (s) =>
    s.transcript.includes("Use mouse to change options") && s.screen && s.screen.height === 400 &&
    textPixels(s.screen, 0, 64) > 1000);
  await shot("greeting");
  assert.equal(textPixels(greeting.screen, 80), 0, "text below the greeting");
  // The key that ends the greeting is the first pass's key too: with the pointer at cell (0, 0),
  // in the Velocity box, it opens the Velocity dialog over the main screen.
  await page.keyboard.press("k");
  const dialog = await waitForStillScreen(page, "the main screen and its Velocity dialog");
  await shot("velocity-dialog");
  assertSameScreen(dialog.screen, await native("k"), "Velocity dialog over the main screen");
  await page.keyboard.type("50");
  await page.keyboard.press("Enter");
  const main = await waitForStillScreen(page, "the main screen");
  await shot("main");
  assertSameScreen(main.screen, await native("k50\r"), "main screen after Velocity 50");

  // A click on the Velocity box where the pointer is; natively a key at the same cell.
  await clickScreenPixel(page, 10, 50, main.screen);
  await waitForStillScreen(page, "the Velocity dialog");
  await page.keyboard.type("60");
  await page.keyboard.press("Enter");
  const changed = await waitForStillScreen(page, "the main screen after the new velocity");
  await shot("velocity-60");
  assertSameScreen(changed.screen, await native("k50\rx60\r"), "main screen after Velocity 60");

  await page.keyboard.press("Backquote");
  const ended = await waitFor(page, "the end", (s) => !s.running);
  assert.equal(ended.exitCode, 0);
  assert.match(ended.status, /ended/);
  assert.ok(await page.$eval("#run-again", (b) => !b.hidden), "no Run again button");
  await finish();
}

// The pixel at the middle of a cell of trajectory's pointer, whose cells are 7 x 11 pixels from
// (10, 50).
const pointerCellPixel = (column, row) => [10 + 7 * column, 50 + 11 * row];

// trajectory's flight and its time table, run by clicks on the main screen's command boxes.
async function trajectoryFlightAndTable(context) {
  const { page, finish, shot } = await openPage(context, "trajectory");
  const count = (screen, colour) => screen.pixels.filter((c) => c === colour).length;
  // The main screen's light grey panel covers over a third of the screen.
  const mainShown = (s) => s.screen && s.screen.height === 350 &&
    count(s.screen, LIGHT_GREY) > s.screen.pixels.length / 3;
  await waitFor(page, "the greeting", (s) => s.transcript.includes("Use mouse to change options"));
  await page.keyboard.press("k");
  await waitForStillScreen(page, "the Velocity dialog");
  // 30 m/s at 45 degrees: a flight of 4.33 s, 92 m far and 23 m high, drawn 1 pixel a metre.
  await typeLine(page, "30");
  const main = await waitFor(page, "the main screen", mainShown);
  // View Projectile: column 60, row 23.
  await clickScreenPixel(page, ...pointerCellPixel(60, 23), main.screen);
  // The curve in white below the status line (its top 20 rows, white text on black).
  const curve = (screen) => screen.pixels.filter((c, i) => c === WHITE && i >= 20 * screen.width).length;
  const flight = await waitFor(page, "the flight's curve", (s) => !mainShown(s) && curve(s.screen) >= 40);
  await shot("flight");
  assert.ok(count(flight.screen, LIGHT_GREY) === 0, "the main screen shows through the flight");
  assert.ok(count(flight.screen, WHITE) - curve(flight.screen) > 50, "no status line over the flight");
  await waitFor(page, "the main screen after the landing", mainShown);
  // View Spreadsheet: row 20. The interval 1 s gives the rows of 0 to 4 s on one page.
  await clickScreenPixel(page, ...pointerCellPixel(60, 20), main.screen);
  await waitFor(page, "the interval's question", (s) => !mainShown(s) && count(s.screen, BLUE) > 500);
  await waitForStillScreen(page, "the interval's question drawn");
  await typeLine(page, "1");
  const table = await waitFor(page, "the table", (s) => !mainShown(s) &&
                              count(s.screen, RED) > 100 && count(s.screen, GREEN) > 100);
  await shot("table");
  assert.ok(count(table.screen, LIGHT_GREY) > 100, "no column of heights");
  await page.keyboard.press("Enter");
  await waitFor(page, "the main screen after the table", mainShown);
  await page.keyboard.press("Backquote");
  await waitFor(page, "the end", (s) => !s.running);
  await finish();
}

// trajectory's first pass with the mouse resting over "View Projectile" while the greeting is
// shown: the greeting's key starts the flight, for the cell under the mouse follows the main
// screen once it opens, as in the window.
async function trajectoryFirstPass(context) {
  const { page, finish } = await openPage(context, "trajectory");
  const count = (screen, colour) => screen.pixels.filter((c) => c === colour).length;
  const mainShown = (s) => s.screen && s.screen.height === 350 &&
    count(s.screen, LIGHT_GREY) > s.screen.pixels.length / 3;
  await waitFor(page, "the greeting", (s) => s.transcript.includes("Use mouse to change options") &&
                s.screen && s.screen.height === 400);
  // Both screens fill the same 4:3 box: the spot of View Projectile on the 640 x 350 screen.
  const box = await (await page.$("#screen")).boundingBox();
  const [x, y] = pointerCellPixel(60, 23);
  await page.mouse.move(box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 350);
  await page.keyboard.press("k");
  const curve = (screen) => screen.pixels.filter((c, i) => c === WHITE && i >= 20 * screen.width).length;
  // NOTE: a dialog, or the main screen, never shows a curve without the panel's grey.
  await waitFor(page, "the flight, started by the greeting's key",
                (s) => s.screen && s.screen.height === 350 && !mainShown(s) &&
                  count(s.screen, LIGHT_GREY) === 0 && curve(s.screen) >= 40);
  await finish();
}

// The WCAG contrast ratio of two CSS colours ("rgb(r, g, b)").
function contrast(first, second) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// The keyboard is the program's only for what a PC's would give it: Tab and Shift+Tab move the
// focus out of the screen and back, the browser's shortcuts keep their default actions, and
// the screen's focus ring stands out on the box's black and the page's grey.
async function keysGivenBack(context) {
  const { page, finish } = await openPage(context, "trajectory");
  await waitFor(page, "the greeting", (s) => s.transcript.includes("Use mouse to change options") &&
                s.screen && s.screen.height === 400);
  // Every key-down as it reaches the window, after the screen's handler.
  await page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener("keydown", (event) => window.seenKeys.push(
      { key: event.key, prevented: event.defaultPrevented }));
  });
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  assert.equal(await focused(), "screen");
  const ring = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const style = getComputedStyle(canvas);
    return { colour: style.outlineColor, width: parseFloat(style.outlineWidth), style: style.outlineStyle,
             box: getComputedStyle(document.getElementById("screen-box")).backgroundColor,
             page: getComputedStyle(document.body).backgroundColor };
  });
  assert.equal(ring.style, "solid");
  assert.ok(ring.width >= 2, `a focus ring of ${ring.width} px`);
  for (const background of [ring.box, ring.page])
    assert.ok(contrast(ring.colour, background) >= 3,
              `focus ring ${ring.colour} on ${background}: ${contrast(ring.colour, background).toFixed(2)} : 1`);

  await page.keyboard.press("Tab");
  assert.notEqual(await focused(), "screen", "Tab left the focus on the screen");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.equal(await focused(), "screen", "Shift+Tab did not come back to the screen");
  // Find, zoom, full screen: the browser's, and the greeting still waits for its key.
  for (const [modifier, key] of [["Control", "f"], ["Control", "Minus"], ["Control", "0"],
                                 [null, "F11"], [null, "F3"], ["Alt", "Home"]]) {
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    if (modifier) await page.keyboard.up(modifier);
  }
  await page.keyboard.press("k");
  const seen = await page.evaluate(() => window.seenKeys);
  const prevented = seen.filter((k) => k.prevented).map((k) => k.key);
  assert.deepEqual(prevented, ["k"], `keys taken from the browser: ${JSON.stringify(seen)}`);
  assert.ok(seen.some((k) => k.key === "F11") && seen.some((k) => k.key === "Tab"));
  // The one key the program took ends the greeting.
  await waitForStillScreen(page, "the Velocity dialog");
  await typeLine(page, "50");
  await waitForStillScreen(page, "the main screen");
  await page.keyboard.press("Backquote");
  await waitFor(page, "the end", (s) => !s.running);
  await finish();
}

// Taps alone, as on a phone or a tablet: the page's keys for digits, Enter, "press a key" and
// the quit key, the page's typing field for what the device's own keyboard types (as an input
// method does: characters without key events), taps on the screen for clicks.
const PHONE = KnownDevices["iPhone 13"];
const TABLET = KnownDevices["iPad Pro 11 landscape"];

// The page's keys, shown from the start where the device's pointer is coarse (Chromium's
// emulation), else after a tap on the Keys button (Firefox's, which emulates the size and the
// touches alone).
async function showPageKeys(page) {
  if (await page.$eval("#page-keys", (keys) => keys.hidden)) await (await page.$("#keys-toggle")).tap();
  assert.equal(await page.$eval("#page-keys", (keys) => keys.hidden), false, "no page keys");
}

async function tapKeys(page, ...labels) {
  for (const label of labels) {
    const key = await page.$(`#page-keys button[data-key="${label}"]`);
    assert.ok(key, `no page key ${label}`);
    await key.tap();
  }
}

// Types text through the typing field, as the device's keyboard would.
async function tapType(page, text) {
  await (await page.$("#type-field")).tap();
  for (const character of text) await page.keyboard.sendCharacter(character);
}

async function tapScreenPixel(page, x, y, screen) {
  const box = await (await page.$("#screen")).boundingBox();
  await page.touchscreen.tap(box.x + ((x + 0.5) * box.width) / screen.width,
                             box.y + ((y + 0.5) * box.height) / screen.height);
}

const scrolled = (page) => page.evaluate(() => [window.scrollX, window.scrollY].join());

// A whole trajectory session on a phone in portrait: the greeting, a velocity typed, the
// flight and the table opened by taps on their boxes, the quit key; a tap on the screen never
// scrolls the page.
async function trajectoryByTaps(context) {
  const { page, finish, shot } = await openPage(context, "trajectory", { device: PHONE });
  const count = (screen, colour) => screen.pixels.filter((c) => c === colour).length;
  const mainShown = (s) => s.screen && s.screen.height === 350 &&
    count(s.screen, LIGHT_GREY) > s.screen.pixels.length / 3;
  await waitFor(page, "the greeting", (s) => s.transcript.includes("Use mouse to change options") &&
                s.screen && s.screen.height === 400);
  await showPageKeys(page);
  await shot("phone-greeting");
  await tapKeys(page, " ");
  await waitForStillScreen(page, "the Velocity dialog");
  await tapKeys(page, "3", "0", "Enter");
  const main = await waitFor(page, "the main screen", mainShown);
  await shot("phone-main");
  const before = await scrolled(page);
  await tapScreenPixel(page, ...pointerCellPixel(60, 23), main.screen);
  const curve = (screen) => screen.pixels.filter((c, i) => c === WHITE && i >= 20 * screen.width).length;
  await waitFor(page, "the flight's curve", (s) => !mainShown(s) && curve(s.screen) >= 40);
  await waitFor(page, "the main screen after the landing", mainShown);
  await tapScreenPixel(page, ...pointerCellPixel(60, 20), main.screen);
  await waitFor(page, "the interval's question", (s) => !mainShown(s) && count(s.screen, BLUE) > 500);
  await waitForStillScreen(page, "the interval's question drawn");
  await tapKeys(page, "1", "Enter");
  await waitFor(page, "the table", (s) => !mainShown(s) && count(s.screen, RED) > 100 &&
                count(s.screen, GREEN) > 100);
  await shot("phone-table");
  await tapKeys(page, "Enter");
  await waitFor(page, "the main screen after the table", mainShown);
  assert.equal(await scrolled(page), before, "a tap on the screen scrolled the page");
  await tapKeys(page, "`");
  const ended = await waitFor(page, "the end", (s) => !s.running);
  assert.equal(ended.exitCode, 0);
  await finish();
}

// scenario answered and its file read by nbody by taps alone on a phone: the file's name
// through the typing field, the numbers on the page's keys.
async function scenarioAndNbodyByTaps(context) {
  const writer = await openPage(context, "scenario", { device: PHONE });
  await waitFor(writer.page, "the first question", (s) => s.screen && textPixels(s.screen, 0, 16) > 0);
  await showPageKeys(writer.page);
  await tapType(writer.page, "tapped.scn");
  await tapKeys(writer.page, "Enter");
  const answers = [["2"], ["1"], ["2", "2", "0"], ["2", "4", "0"], ["0"], ["0"], ["0", ".", "1", "5"],
                   ["1", "0"], ["4", "2", "0"], ["2", "4", "0"], ["0"], ["0"], ["-", "0", ".", "1", "5"],
                   ["1", "0"]];
  for (const answer of answers) await tapKeys(writer.page, ...answer, "Enter");
  await waitFor(writer.page, "the dialogue's end", (s) => /has ended: press a key/.test(s.status));
  await writer.shot("phone-dialogue");
  await tapKeys(writer.page, " ");
  await waitFor(writer.page, "the file in the store", (s) => !s.running && s.files.includes("tapped.scn"));
  await writer.finish();

  const { page, finish, shot } = await openPage(context, "nbody", { device: PHONE });
  await waitFor(page, "the File Name question", (s) => s.transcript.includes("File Name") &&
                s.screen && textPixels(s.screen, 0, 16) > 0);
  await showPageKeys(page);
  await tapType(page, "tapped.scn");
  await tapKeys(page, "Enter");
  await waitFor(page, "both trails", (s) => s.screen && s.screen.height === 480 &&
                s.screen.pixels.filter((c) => c === BLUE).length > 300 &&
                s.screen.pixels.filter((c) => c === GREEN).length > 300, 60);
  await shot("phone-trails");
  await tapKeys(page, " ");
  await waitFor(page, "the end", (s) => !s.running && s.exitCode === 0);
  await finish();
}

// terrain's credits and ellipse's end on a tablet in landscape, reached by the page's key for
// "press a key".
async function terrainAndEllipseByTaps(context) {
  const terrain = await openPage(context, "terrain", { device: TABLET });
  await waitForStillScreen(terrain.page, "the landscape", 60);
  await terrain.shot("tablet-landscape");
  await showPageKeys(terrain.page);
  await tapKeys(terrain.page, " ");
  await waitFor(terrain.page, "the credits", (s) => /has ended: press a key/.test(s.status), 30);
  await tapKeys(terrain.page, " ");
  await waitFor(terrain.page, "terrain's end", (s) => !s.running && s.exitCode === 0);
  await terrain.finish();

  const ellipse = await openPage(context, "ellipse", { device: TABLET });
  await waitFor(ellipse.page, "the trace", (s) => s.screen &&
                s.screen.pixels.filter((c) => c === WHITE).length > 100, 30);
  await showPageKeys(ellipse.page);
  await tapKeys(ellipse.page, " ");
  await waitFor(ellipse.page, "ellipse's end", (s) => !s.running && s.exitCode === 0, 30);
  await ellipse.finish();
}

// The texts a screen reader finds: the names in Chromium's accessibility tree; Firefox's
// puppeteer (WebDriver BiDi) has no such tree, so there the page's own names and texts, as the
// tree is made of them: the screen's name, its words, what was announced.
async function accessibleTexts(page) {
  if (process.env.SUITE_BROWSER !== "firefox") {
    const names = [];
    const walk = (node) => {
      if (node.name) names.push(`${node.role}: ${node.name}`);
      for (const child of node.children || []) walk(child);
    };
    walk(await page.accessibility.snapshot());
    return names;
  }
  return page.evaluate(() => [
    `application: ${document.getElementById("screen").getAttribute("aria-label")}`,
    ...[...document.querySelectorAll("#screen-words p, #spoken p")].map((p) => `StaticText: ${p.textContent}`),
  ]);
}

// Waits until the accessible texts hold every one of lines.
async function waitForAccessible(page, what, lines) {
  const end = Date.now() + 20000;
  for (;;) {
    const texts = await accessibleTexts(page);
    const missing = lines.filter((line) => !texts.includes(line));
    if (!missing.length) return texts;
    if (Date.now() > end) throw new Error(`${what}: missing ${JSON.stringify(missing)} in ${JSON.stringify(texts)}`);
    await new Promise((done) => setTimeout(done, 200));
  }
}

// What a screen reader hears of trajectory: the screen named for the program, the greeting
// announced as it is written, the words of the graphics screen (the dialog's question, the
// main screen's values, the time table's rows) in reading order and current with the screen.
async function screenReaders(context) {
  const { page, finish } = await openPage(context, "trajectory");
  const greeting = [
    "Ballistic flight: a projectile launched over flat ground, without air.",
    "Set its speed, angle, gravity and mass, and see its range and height.",
    "Watch the flight in real time, or list it as a table. Press a key to begin.",
    "Use mouse to change options in program",
  ];
  await waitForAccessible(page, "the greeting", ["application: Trajectory's screen",
                                                 ...greeting.map((line) => `StaticText: ${line}`)]);
  const announced = () => page.$$eval("#spoken p", (lines) => lines.map((p) => p.textContent));
  for (const end = Date.now() + 5000; (await announced()).length < greeting.length && Date.now() < end;)
    await new Promise((done) => setTimeout(done, 100));
  assert.deepEqual(await announced(), greeting);
  assert.equal(await page.$eval("#spoken", (log) => log.getAttribute("aria-live")), "polite");

  await page.keyboard.press("k");
  await waitForAccessible(page, "the Velocity dialog", ["StaticText: Please enter new velocity"]);
  await typeLine(page, "50");
  const main = await waitForAccessible(page, "the main screen's values", [
    "StaticText: Velocity 50.00 m/S Time 7.22 S", "StaticText: Range 255.10 m Max X 640.00 m",
    "StaticText: Height 63.78 m Max Y 350.00 m", "StaticText: Vert V 35.36 m/S View Projectile"]);
  assert.ok(!main.includes("StaticText: Please enter new velocity"), "the dialog's question outlives it");
  const velocity = main.indexOf("StaticText: Velocity 50.00 m/S Time 7.22 S");
  const range = main.indexOf("StaticText: Range 255.10 m Max X 640.00 m");
  assert.ok(velocity < range, "the values out of reading order");

  const screen = (await inspect(page)).screen;
  await clickScreenPixel(page, ...pointerCellPixel(60, 20), screen);
  await waitForAccessible(page, "the interval's question",
                          ["StaticText: What is the interval between data cells in seconds ?"]);
  await typeLine(page, "1");
  const table = await waitForAccessible(page, "the time table", [
    "StaticText: 0.00 0.00 0.00", "StaticText: 1.00 35.36 30.46", "StaticText: 4.00 141.42 63.02",
    "StaticText: 7.00 247.49 7.39"]);
  assert.ok(table.indexOf("StaticText: 1.00 35.36 30.46") < table.indexOf("StaticText: 7.00 247.49 7.39"));
  assert.ok(!table.some((text) => text.includes("Range 255.10")), "the main screen's words outlive it");
  await page.keyboard.press("Enter");
  await waitForAccessible(page, "the main screen again", ["StaticText: Range 255.10 m Max X 640.00 m"]);
  await page.keyboard.press("Backquote");
  await waitFor(page, "the end", (s) => !s.running);
  await finish();
}

const AXE = require.resolve("axe-core/axe.min.js");

// axe-core's rules on every page: the front page, each program's page running (and
// trajectory's on a phone, with the page's keys shown).
async function axeEveryPage(context) {
  const check = async (page, what) => {
    await page.addScriptTag({ path: AXE });
    const violations = await page.evaluate(async () => (await axe.run()).violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
    assert.deepEqual(violations, [], `axe-core on ${what}`);
  };
  const front = await context.browser.newPage();
  await front.goto(context.site, { waitUntil: "load" });
  await check(front, "the front page");
  await front.close();
  for (const [program, device] of [["trajectory", null], ["terrain", null], ["nbody", null],
                                   ["ellipse", null], ["scenario", null], ["trajectory", PHONE]]) {
    const { page, finish } = await openPage(context, program, { device });
    await waitFor(page, `${program}'s screen`, (s) => s.running && s.screen, 30);
    if (device) await showPageKeys(page);
    await check(page, `${program}'s page${device ? " on a phone" : ""}`);
    await finish();
  }
}

// A hidden page's program rests: nbody draws nothing while another tab is in front, and goes on
// once its own is shown again.
async function hiddenPageRests(context) {
  const { page, finish } = await openPage(context, "nbody");
  await waitFor(page, "the File Name question", (s) => s.transcript.includes("File Name") &&
                s.screen && textPixels(s.screen, 0, 16) > 0);
  await typeLine(page, "sun_and_planets.scn");
  await waitFor(page, "the bodies drawn", (s) => s.screen && s.screen.height === 480 &&
                s.screen.pixels.filter((c) => c !== 0).length > 200, 30);
  const drawn = () => page.evaluate(() => SuiteProbes.drawnSum());
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const other = await context.browser.newPage();
  await other.goto(context.site);
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
  await sleep(300);
  const hidden = await drawn();
  await sleep(1500);
  assert.equal(await drawn(), hidden, "nbody drew while its page was hidden");
  await page.bringToFront();
  await other.close();
  const end = Date.now() + 10000;
  while (await drawn() === hidden) {
    assert.ok(Date.now() < end, "nbody did not go on once its page was shown");
    await sleep(100);
  }
  await page.keyboard.press("x");
  await waitFor(page, "the end", (s) => !s.running && s.exitCode === 0);
  await finish();
}

// nbody's page loads its build with vector instructions where the browser has them, and its
// plain build where it has not (here the browser made to say so), and draws its orbits either
// way; the other build's files are never fetched.
async function nbodyInEitherBuild(context) {
  for (const vector of [true, false]) {
    const script = vector ? null : () => { WebAssembly.validate = () => false; };
    const { page, finish } = await openPage(context, "nbody", { script });
    const fetched = [];
    page.on("request", (request) => fetched.push(new URL(request.url()).pathname.split("/").pop()));
    await waitFor(page, "the File Name question", (s) => s.transcript.includes("File Name") &&
                  s.screen && textPixels(s.screen, 0, 16) > 0);
    const module = vector ? "nbody.simd" : "nbody";
    assert.equal(await page.evaluate(() => SuiteProgram.moduleName), module);
    const performance = await page.evaluate(() => performance.getEntriesByType("resource")
      .map((entry) => new URL(entry.name).pathname.split("/").pop()));
    const loaded = [...performance, ...fetched].filter((name) => /^nbody\.(simd\.)?(js|wasm)$/.test(name));
    assert.deepEqual([...new Set(loaded)].sort(), [`${module}.js`, `${module}.wasm`]);
    await typeLine(page, "sun_and_planets.scn");
    const drawn = await waitFor(page, "the orbits", (s) => s.screen && s.screen.height === 480 &&
                                s.screen.pixels.filter((c) => c !== 0).length > 500, 30);
    const colours = new Set(drawn.screen.pixels.filter((c) => c !== 0));
    assert.ok([...colours].every((c) => c >= 1 && c <= 4), `colours other than the bodies': ${[...colours]}`);
    await page.keyboard.press("x");
    await waitFor(page, "the end", (s) => !s.running && s.exitCode === 0);
    await finish();
  }
}

// After one visit the site works without a network: its pages reload, and its other pages
// open, from the service worker's cache once the server is gone; the manifest names icons
// that are there, so the site can be installed.
async function offlineReload(context) {
  const server = await serve(context.siteDir);
  let serving = true;
  try {
    const { page, finish } = await openPage(context, "trajectory", { site: server.url });
    const greeting = (s) => s.transcript.includes("Use mouse to change options") &&
      s.screen && s.screen.height === 400;
    await waitFor(page, "the greeting", greeting);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const data = await (await fetch(link.href)).json();
      const icons = await Promise.all(data.icons.map(async (icon) =>
        `${icon.sizes} ${(await fetch(icon.src)).status}`));
      return { name: data.name, start: data.start_url, display: data.display, icons };
    });
    assert.deepEqual(manifest, { name: "Classic physics suite", start: "index.html",
                                 display: "standalone", icons: ["192x192 200", "512x512 200"] });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await server.close();
    serving = false;
    await page.reload({ waitUntil: "load" });
    await waitFor(page, "the greeting without a network", greeting);
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await page.goto(`${server.url}nbody.html`, { waitUntil: "load" });
    await waitFor(page, "nbody's question without a network", (s) => s.transcript.includes("File Name"));
    await page.goto(server.url, { waitUntil: "load" });
    assert.equal(await page.$$eval(".programs li", (items) => items.length), 5);
    await finish();
  } finally {
    if (serving) await server.close();
  }
}

// A copy of the site opened from its folder (file://) runs its programs: trajectory's greeting
// on the screen, its first key answered.
async function fromFolder(context) {
  const folder = `${pathToFileURL(context.siteDir).href}/`;
  const { page, finish } = await openPage(context, "trajectory", { site: folder });
  await waitFor(page, "the greeting from a folder", (s) => s.transcript.includes("Use mouse to change options") &&
                s.screen && s.screen.height === 400 && textPixels(s.screen, 0, 64) > 1000);
  await page.keyboard.press("k");
  await waitFor(page, "the main screen from a folder", (s) => s.screen && s.screen.height === 350);
  await finish();
  // nbody's build with vector instructions, from its script too.
  const nbody = await openPage(context, "nbody", { site: folder });
  await waitFor(nbody.page, "nbody's question from a folder", (s) => s.transcript.includes("File Name"));
  assert.equal(await nbody.page.evaluate(() => SuiteProgram.moduleName), "nbody.simd");
  await nbody.finish();
}

// The controls beside the screen: the speed, set at start by the page's address and changed
// while nbody runs (slowed to 30 steps a second it draws its orbits a few points at a time),
// and full screen for the screen, left by the page's own button.
async function speedAndFullScreen(context) {
  const { page, finish, shot } = await openPage(context, "nbody?speed=60");
  await waitFor(page, "the File Name question", (s) => s.transcript.includes("File Name"));
  const speed = () => page.evaluate(() => ({ program: SuiteProgram.module._web_speed(),
    shown: document.getElementById("speed").selectedOptions[0].textContent,
    marked: document.getElementById("speed").classList.contains("slowed") }));
  assert.deepEqual(await speed(), { program: 60, shown: "60 steps a second", marked: true });
  await page.select("#speed", "30");
  assert.deepEqual(await speed(), { program: 30, shown: "30 steps a second", marked: true });
  await page.focus("#screen");
  await typeLine(page, "sun_and_planets.scn");
  const lit = async () => (await inspect(page)).screen.pixels.filter((c) => c !== 0).length;
  await waitFor(page, "the graphics screen", (s) => s.screen && s.screen.height === 480);
  const start = await lit();
  await new Promise((done) => setTimeout(done, 2000));
  const slowed = (await lit()) - start;
  // NOTE: a bound, not a rate: 2 s at 30 steps a second are at most some 60 steps of a few
  // bodies' points, where full speed draws tens of thousands.
  assert.ok(slowed > 0 && slowed < 1500, `${slowed} points drawn in 2 s at 30 steps a second`);
  await shot("slowed");
  await page.select("#speed", "0");
  assert.deepEqual(await speed(), { program: 0, shown: "Full speed", marked: false });
  const atFull = await lit();
  await new Promise((done) => setTimeout(done, 1000));
  assert.ok((await lit()) - atFull > 3 * slowed, "full speed draws no faster than 30 steps a second");

  await page.click("#full-screen");
  await page.waitForFunction(() => document.fullscreenElement !== null);
  const full = await page.evaluate(() => {
    const canvas = document.getElementById("screen").getBoundingClientRect();
    return { element: document.fullscreenElement.className, canvas: [canvas.width, canvas.height],
             window: [innerWidth, innerHeight], leave: !document.getElementById("leave-full-screen").hidden,
             focused: document.activeElement.id };
  });
  await shot("full-screen");
  assert.equal(full.element, "stage");
  assert.ok(full.leave, "no way out of full screen on the page");
  assert.equal(full.focused, "screen");
  assert.ok(full.canvas[0] >= full.window[0] - 20 || full.canvas[1] >= full.window[1] - 20,
            `the screen ${full.canvas} does not fill the window ${full.window}`);
  await page.click("#leave-full-screen");
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await page.$eval("#full-screen", (button) => button.textContent), "Full screen");
  await page.keyboard.press("x");
  await waitFor(page, "the end", (s) => !s.running);
  await finish();
}

async function ellipse(context) {
  const { page, finish, shot } = await openPage(context, "ellipse");
  const expected = await nativeSnapshot(context.binDir, "ellipse", "x");
  const traced = new Set();
  expected.pixels.forEach((c, i) => { if (c === WHITE) traced.add(i); });
  // The point being traced again flashes red: with it the white points are the whole trace.
  const lit = (s) => s.screen ? s.screen.pixels.reduce(
    (n, c) => n + (c === WHITE || c === RED ? 1 : 0), 0) : 0;
  const done = await waitFor(page, "the first trace", (s) => lit(s) >= traced.size, 60);
  await shot("traced");
  const shown = new Set();
  done.screen.pixels.forEach((c, i) => { if (c === WHITE || c === RED) shown.add(i); });
  const missing = [...traced].filter((i) => !shown.has(i)).length;
  const extra = [...shown].filter((i) => !traced.has(i)).length;
  assert.equal(missing + extra, 0, `trace differs: ${missing} points missing, ${extra} extra`);
  await page.keyboard.press("x");
  await waitFor(page, "the end", (s) => !s.running, 60);
  await finish();
}

// Files the page downloads go to a folder of their own; next(name) resolves to the path of the
// one of that name. In Chromium the browser's own downloads (through its protocol); Firefox's
// puppeteer (WebDriver BiDi) has no such control, so there the page's download links are caught
// as they are clicked (attached or not) and the bytes they offer written to the folder.
async function downloadsOf(page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "suite-downloads-"));
  if (process.env.SUITE_BROWSER === "firefox") {
    await page.evaluate(() => {
      window.caughtDownloads = {};
      const catchLink = (link) => setTimeout(async () => {
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        let text = "";
        for (const byte of bytes) text += String.fromCharCode(byte);
        window.caughtDownloads[link.download] = btoa(text);
      }, 0);
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (this.download && !this.isConnected) catchLink(this);
        else click.call(this);
      };
      window.addEventListener("click", (event) => {
        const link = event.target.closest && event.target.closest("a[download]");
        if (!link) return;
        // NOTE: read once the link's own handler has made its address.
        catchLink(link);
      }, true);
      document.addEventListener("click", (event) => {
        if (event.target.closest && event.target.closest("a[download]")) event.preventDefault();
      });
    });
  } else {
    const cdp = await page.createCDPSession();
    // NOTE: a page of a browser context of its own has that context's downloads.
    const browserContextId = page.browserContext().id;
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder,
                                                    ...(browserContextId ? { browserContextId } : {}) });
  }
  return {
    next: async (name) => {
      const file = path.join(folder, name);
      const end = Date.now() + 20000;
      while (!fs.existsSync(file)) {
        if (Date.now() > end) throw new Error(`no download of ${name}`);
        const caught = await page.evaluate((n) => window.caughtDownloads && window.caughtDownloads[n], name);
        if (caught) fs.writeFileSync(file, Buffer.from(caught, "base64"));
        else await new Promise((done) => setTimeout(done, 100));
      }
      return file;
    },
    remove: () => fs.rmSync(folder, { recursive: true, force: true }),
  };
}

// terrain's landscape, in a browser whose worker paints the canvas and in one without
// OffscreenCanvas, where the page paints it itself.
async function terrain(context) {
  await terrainPaintedBy(context, "worker", null);
  await terrainPaintedBy(context, "page", () => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
}

async function terrainPaintedBy(context, painter, script) {
  const { page, finish, shot } = await openPage(context, "terrain", { script });
  // The height bands' colours: the landscape's, from lowland blue to peak white.
  const landscape = await waitForStillScreen(page, "the landscape", 60);
  assert.equal(await page.evaluate(() => SuiteScreen.painter()), painter);
  // Every pixel as the program drew it.
  const drawnColours = readPngColours(await screenPng(page));
  const wrongPixels = landscape.screen.pixels.filter(
    (c, i) => drawnColours.pixels[i] !== landscape.screen.palette[c]).length;
  assert.equal(wrongPixels, 0, `${wrongPixels} pixels of the canvas differ from the program's screen`);
  await shot("landscape");
  const lit = landscape.screen.pixels.filter((c) => c > 0).length;
  assert.ok(lit >= 40000, `only ${lit} lit pixels`);
  // A larger page: the canvas, made anew at another whole multiple of the screen, shows it
  // whole again, and again at the first size.
  for (const viewport of [{ width: 2200, height: 1800 }, page.viewport()]) {
    const width = await page.$eval("#screen", (canvas) => canvas.width);
    await page.setViewport(viewport);
    await page.waitForFunction((before) => document.getElementById("screen").width !== before, {}, width);
    assertSameScreen((await inspect(page)).screen, landscape.screen, `the landscape at ${viewport.width} wide`,
                     "the first size's");
  }

  // The Save button's PNG: one pixel per screen pixel, in the screen's colours.
  const downloads = await downloadsOf(page);
  try {
    await page.click("#save-png");
    const saved = readPngColours(await downloads.next("terrain.png"));
    assert.equal(`${saved.width}x${saved.height}`, "640x480");
    const wrong = landscape.screen.pixels.filter(
      (c, i) => saved.pixels[i] !== landscape.screen.palette[c]).length;
    assert.equal(wrong, 0, `${wrong} pixels of the saved PNG differ from the screen`);
  } finally {
    downloads.remove();
  }
  // The credits stand at the top of a cleared text screen, which stays until a key.
  await page.keyboard.press("x");
  const credits = await waitFor(page, "the credits", (s) => /has ended: press a key/.test(s.status), 30);
  await shot("credits");
  assert.equal(credits.screen.height, 400);
  assert.ok(textPixels(credits.screen, 0, 32) > 500, "no credits at the top of the text screen");
  assert.match(credits.transcript, /running averages make hills/);
  await page.keyboard.press("x");
  const ended = await waitFor(page, "the end", (s) => !s.running);
  assert.equal(ended.exitCode, 0);
  assert.ok(await page.$eval("#save-png", (button) => button.disabled),
            "the Save button offers a screen no longer shown");
  await finish();
}

// The store: the examples there from the start, a file added from the computer kept across a
// reload of the page and given back, byte for byte, by its download link.
async function fileStore(context) {
  const { page, finish } = await openPage(context, "terrain");
  await waitFor(page, "the example scenarios", (s) => s.files.includes("three_bodies.scn"));
  const fixture = path.join(FIXTURES, "two_bodies.scn");
  await (await page.$("#upload")).uploadFile(fixture);
  await waitFor(page, "the added file", (s) => s.files.includes("two_bodies.scn"));
  await page.reload({ waitUntil: "load" });
  await waitFor(page, "the added file after a reload", (s) => s.files.includes("two_bodies.scn"));
  const downloads = await downloadsOf(page);
  try {
    const link = await page.waitForSelector("#file-list a[download='two_bodies.scn']");
    await link.click();
    const given = fs.readFileSync(await downloads.next("two_bodies.scn"));
    assert.ok(given.equals(fs.readFileSync(fixture)), "the download differs from the file added");
  } finally {
    downloads.remove();
  }
  await finish();
}

// scenario's dialogue on its page's text screen writes a two-body file into the store; nbody's
// page reads it by name and draws the bodies' trails in their colours, blue and green. The name
// holds a letter of code page 437 (é, typed as its byte 130), stored under its UTF-8 name.
async function scenarioThenNbody(context) {
  const writer = await openPage(context, "scenario");
  await waitFor(writer.page, "the first question", (s) => s.screen && textPixels(s.screen, 0, 16) > 0);
  // The file's name typed with a slip that Backspace mends.
  await writer.page.keyboard.type("orbix");
  await writer.page.keyboard.press("Backspace");
  await writer.page.keyboard.type("t");
  await typeLetter(writer.page, "\u00e9");
  for (const answer of [".scn", "2", "1", "220", "240", "0", "0", "0.15", "10"])
    await typeLine(writer.page, answer);
  // The questions and answers so far fill the text screen from its top.
  await waitFor(writer.page, "the second body's question", (s) => /mass:[^]*X position:/.test(s.transcript));
  await writer.shot("questions");
  for (const answer of ["420", "240", "0", "0", "-0.15", "10"]) await typeLine(writer.page, answer);
  await waitFor(writer.page, "the dialogue's end", (s) => /has ended: press a key/.test(s.status));
  await writer.shot("dialogue");
  await writer.page.keyboard.press("x");
  const written = await waitFor(writer.page, "the file in the store",
                                (s) => !s.running && s.files.includes("orbit\u00e9.scn"));
  assert.equal(written.exitCode, 0);
  assert.match(written.transcript, /\bt\u00e9\.scn\n/, "the transcript does not carry the name in UTF-8");
  await writer.finish();

  const { page, finish, shot } = await openPage(context, "nbody");
  await waitFor(page, "the File Name question", (s) => s.transcript.includes("File Name") &&
                s.screen && textPixels(s.screen, 0, 16) > 0);
  await page.keyboard.type("orbit");
  await typeLetter(page, "\u00e9");
  await typeLine(page, ".scn");
  const trails = (s) => {
    if (!s.screen || s.screen.height !== 480) return { blue: 0, green: 0 };
    return { blue: s.screen.pixels.filter((c) => c === BLUE).length,
             green: s.screen.pixels.filter((c) => c === GREEN).length };
  };
  const drawn = await waitFor(page, "both trails", (s) => {
    const t = trails(s);
    return t.blue > 300 && t.green > 300;
  }, 60);
  await shot("trails");
  const other = drawn.screen.pixels.filter((c) => c !== 0 && c !== BLUE && c !== GREEN).length;
  assert.equal(other, 0, "pixels in colours other than the bodies'");
  // The text screen's cursor goes with the text screen: none over the graphics screen.
  assert.equal(await page.$eval("#cursor", (element) => element.hidden), true,
               "the text cursor stands over the graphics screen");
  await page.keyboard.press("x");
  const ended = await waitFor(page, "the end", (s) => !s.running);
  assert.equal(ended.exitCode, 0);
  await finish();
}

// The cursor's opacity ("" shown, "0" hidden) at every 100 ms for the given time.
async function cursorOpacities(page, milliseconds) {
  const seen = [];
  for (let left = milliseconds; left > 0; left -= 100) {
    seen.push(await page.$eval("#cursor", (element) => element.style.opacity));
    await new Promise((done) => setTimeout(done, 100));
  }
  return seen;
}

// A page left waiting keeps still: the text cursor blinks for about 10 s after the last key or
// move of the cursor, then stands shown; a key typed sets it blinking again.
async function waitingCursor(context) {
  const { page, finish } = await openPage(context, "scenario");
  await waitFor(page, "the first question", (s) => s.screen && textPixels(s.screen, 0, 16) > 0);
  const asked = Date.now();
  assert.ok((await cursorOpacities(page, 1500)).includes("0"), "the cursor does not blink");
  // Standing shown for 1.5 s, more than a blink's halves (0.6 s each).
  for (;;) {
    const seen = await cursorOpacities(page, 1500);
    if (seen.every((opacity) => opacity === "")) break;
    assert.ok(Date.now() - asked < 16000, "the cursor still blinks 16 s after the question");
  }
  assert.ok(Date.now() - asked > 9000, "the cursor stopped blinking too soon");
  assert.equal(await page.$eval("#cursor", (element) => element.hidden), false, "no cursor");
  await page.keyboard.type("a");
  assert.ok((await cursorOpacities(page, 1500)).includes("0"), "a key leaves the cursor still");
  await finish();
}

// A browser context of its own (a store of its own), closed after body(within).
async function withOwnStore(context, body) {
  const within = await context.browser.createBrowserContext();
  try {
    await body(within);
  } finally {
    await within.close();
  }
}

const scenarioAsks = (page) => waitFor(page, "scenario's first question",
                                       (s) => s.screen && textPixels(s.screen, 0, 16) > 0);

// scenario's dialogue answered on its page to its end, and the program ended by a key.
async function writeScenario(page, name, answers) {
  for (const answer of [name, ...answers]) await typeLine(page, answer);
  await waitFor(page, "the dialogue's end", (s) => /has ended: press a key/.test(s.status));
  await page.keyboard.press("x");
  const ended = await waitFor(page, "scenario's end", (s) => !s.running);
  assert.equal(ended.exitCode, 0, `scenario ended badly: ${ended.transcript}`);
}

// trajectory run from its greeting to its end.
async function quitTrajectory(page) {
  await page.keyboard.press("k");
  await waitForStillScreen(page, "the Velocity dialog");
  await typeLine(page, "50");
  await waitForStillScreen(page, "the main screen");
  await page.keyboard.press("Backquote");
  await waitFor(page, "trajectory's end", (s) => !s.running);
}

const fileBytes = async (page, name) => {
  const bytes = await page.evaluate((file) => SuiteProbes.file(file), name);
  return bytes && Buffer.from(bytes);
};

// The names the page's list of files shows, and its notes on the store.
const listedNames = (page) => page.$$eval("#file-list .file .file-name", (links) => links.map((a) => a.textContent));
const storeNotes = (page) => page.$$eval("#store-notes li", (items) => items.map((item) => item.textContent));
const fileMessage = (page) => page.$eval("#file-message", (element) => element.textContent);

// The files of a page's folder, asked without waiting for the page's next frame (which a
// tab in the background never paints).
const folderFiles = (page) => page.evaluate(() => SuiteStore.files());

// Polls until check(names) is true of the names that read(page) gives (the list's by default).
async function waitForListed(page, what, check, read = listedNames) {
  const end = Date.now() + 20000;
  for (;;) {
    const names = await read(page);
    if (check(names)) return names;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; the list shows ${JSON.stringify(names)}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

// A file to upload under name, in a folder that is removed after body(file).
async function withUpload(name, data, body) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "suite-upload-"));
  try {
    const file = path.join(folder, name);
    fs.writeFileSync(file, data);
    await body(file);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Adds file through the page's upload and waits for the page's answer (the file is read after
// the upload's event).
async function upload(page, file) {
  const before = await fileMessage(page);
  await (await page.$("#upload")).uploadFile(file);
  await page.waitForFunction((previous) => {
    const now = document.getElementById("file-message").textContent;
    return now !== previous && !now.startsWith("Adding");
  }, {}, before);
}

// Tabs of one browser writing the store at once: a scenario written while a trajectory tab
// and a second scenario tab are open, a file added in the older trajectory tab, the second
// scenario written after; every tab then ends and closes, and every file is there.
async function tabsKeepEachOthersFiles(context) {
  await withOwnStore(context, async (within) => {
    const older = await openPage(context, "trajectory", { within });
    await waitFor(older.page, "the greeting", (s) => s.transcript.includes("Use mouse to change options"));
    const second = await openPage(context, "scenario", { within });
    await scenarioAsks(second.page);
    const first = await openPage(context, "scenario", { within });
    await scenarioAsks(first.page);

    const firstAnswers = ["1", "1", "10", "20", "0", "0", "0", "5"];
    await writeScenario(first.page, "first.scn", firstAnswers);
    // The other tabs see it without a reload.
    await waitForListed(older.page, "first.scn in the trajectory tab", (names) => names.includes("first.scn"));
    await waitForListed(second.page, "first.scn in the other scenario tab",
                        (names) => names.includes("first.scn"), folderFiles);
    await first.finish();

    await upload(older.page, path.join(FIXTURES, "two_bodies.scn"));
    await waitFor(older.page, "the upload in the older tab", (s) => s.files.includes("two_bodies.scn"));
    assert.equal(await fileMessage(older.page), 'Added "two_bodies.scn".');

    const secondAnswers = ["2", "0.5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"];
    await writeScenario(second.page, "second.scn", secondAnswers);
    await second.finish();
    await older.page.bringToFront();
    await quitTrajectory(older.page);
    await older.finish();

    const fresh = await openPage(context, "nbody", { within });
    const state = await waitFor(fresh.page, "the store", (s) => s.files.length > 0);
    assert.deepEqual(state.files, ["first.scn", "second.scn", "two_bodies.scn", ...EXAMPLES].sort());
    assert.deepEqual(await fileBytes(fresh.page, "first.scn"),
                     nativeScenarioFile(context.binDir, "first.scn", firstAnswers));
    assert.deepEqual(await fileBytes(fresh.page, "second.scn"),
                     nativeScenarioFile(context.binDir, "second.scn", secondAnswers));
    assert.deepEqual(await fileBytes(fresh.page, "two_bodies.scn"),
                     fs.readFileSync(path.join(FIXTURES, "two_bodies.scn")));
    await fresh.finish();
  });
}

// A scenario closed half answered: the answered numbers are in the store, as they are in the
// file natively.
async function halfAnsweredScenario(context) {
  await withOwnStore(context, async (within) => {
    const writer = await openPage(context, "scenario", { within });
    await scenarioAsks(writer.page);
    const answers = ["2", "1", "100", "200"];
    for (const answer of ["half.scn", ...answers]) await typeLine(writer.page, answer);
    await waitFor(writer.page, "the question after the answered ones", (s) => /Z position:/.test(s.transcript));
    await writer.finish();

    const reader = await openPage(context, "terrain", { within });
    await waitFor(reader.page, "half.scn in the store", (s) => s.files.includes("half.scn"));
    // Natively the rest of the answers are read as 0 at the end of the input: the file's first
    // three lines (G and the first body's X and Y) are the answered ones.
    const native = nativeScenarioFile(context.binDir, "half.scn", answers).toString("latin1");
    const answered = native.split("\r\n").slice(0, 3).join("\r\n") + "\r\n";
    assert.equal((await fileBytes(reader.page, "half.scn")).toString("latin1"), answered);
    await reader.finish();
  });
}

// A page closed while its program's file is on its way to the store asks first (closing it
// would end the save), and closes without asking once the file is kept. The browser's save is
// held here by keeping its transaction busy.
async function closingWhileSaving(context) {
  const holdSaves = () => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      const made = transaction.apply(this, args);
      if (window.holdSaves && args[1] === "readwrite") {
        const store = made.objectStore(made.objectStoreNames[0]);
        const busy = () => { if (window.holdSaves) store.count().onsuccess = busy; };
        busy();
      }
      return made;
    };
  };
  const asksBeforeClosing = (page) => page.evaluate(() => {
    const event = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  await withOwnStore(context, async (within) => {
    const { page, finish } = await openPage(context, "scenario", { within, script: holdSaves });
    await scenarioAsks(page);
    assert.equal(await asksBeforeClosing(page), false, "a page with nothing to save asks before closing");
    await page.evaluate(() => { window.holdSaves = true; });
    for (const answer of ["held.scn", "1", "1"]) await typeLine(page, answer);
    await waitFor(page, "the question after the answered ones", (s) => /X position:/.test(s.transcript));
    assert.equal(await page.evaluate(() => SuiteStore.settled()), false);
    assert.equal(await asksBeforeClosing(page), true, "a page closes while its save is under way");
    await page.evaluate(() => { window.holdSaves = false; });
    await page.waitForFunction(() => SuiteStore.settled(), { timeout: 10000 });
    assert.equal(await asksBeforeClosing(page), false, "a page whose files are kept asks before closing");
    await finish();
  });
}

// Uploaded names as given, in any letters (é.scn stays é.scn, across a reload and in its
// download); a name a download could not give back changed, and the message says so; the
// message speaks of the last upload only; a long name wraps and downloads under a shorter one.
async function fileNames(context) {
  await withOwnStore(context, async (within) => {
    const { page, finish, shot } = await openPage(context, "scenario", { within });
    await scenarioAsks(page);
    const data = fs.readFileSync(path.join(FIXTURES, "two_bodies.scn"));
    await withUpload("é.scn", data, (file) => upload(page, file));
    await waitForListed(page, "é.scn", (names) => names.includes("é.scn"));
    assert.equal(await fileMessage(page), 'Added "é.scn".');
    await withUpload("a\\b.scn", data, (file) => upload(page, file));
    await waitForListed(page, "a_b.scn", (names) => names.includes("a_b.scn"));
    assert.match(await fileMessage(page), /^Added "a\\b\.scn" as "a_b\.scn" \(.*"\\".*\)\.$/);
    // A name the text screen cannot type is kept, and the list says so; é it types.
    await withUpload("文件.scn", data, (file) => upload(page, file));
    const untypeable = await page.$eval('#file-list .file[data-name="文件.scn"] .file-note', (p) => p.textContent);
    assert.match(untypeable, /^Its name holds "文", "件", which the programs' screen cannot type/);
    assert.equal(await page.$('#file-list .file[data-name="é.scn"] .file-note'), null);
    await withUpload("plain.scn", data, (file) => upload(page, file));
    await waitForListed(page, "plain.scn", (names) => names.includes("plain.scn"));
    assert.equal(await fileMessage(page), 'Added "plain.scn".');

    // A name of 250 letters, written by scenario.
    const long = `${"L".repeat(250)}.scn`;
    await page.focus("#screen");
    await writeScenario(page, long, ["0", "1"]);
    await waitForListed(page, "the long name", (names) => names.includes(long));
    await shot("long-names");
    const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(wide <= 0, `the page is ${wide} px wider than its window`);
    const note = await page.$eval(`#file-list .file[data-name="${long}"] .file-note`, (p) => p.textContent);
    const shortName = `${"L".repeat(236)}.scn`;
    assert.match(note, new RegExp(`^Downloads as "${"L".repeat(40)}…${"L".repeat(12)}\\.scn": .*240 bytes`));

    await page.reload({ waitUntil: "load" });
    await waitForListed(page, "the files after a reload", (names) => names.includes("é.scn"));
    assert.deepEqual(await fileBytes(page, "é.scn"), data);
    assert.equal(await fileMessage(page), "");
    if (CHROMIUM) {
      const downloads = await downloadsOf(page);
      try {
        await page.click('#file-list a[download="é.scn"]');
        assert.deepEqual(fs.readFileSync(await downloads.next("é.scn")), data);
        await page.click(`#file-list a[download="${shortName}"]`);
        assert.deepEqual(fs.readFileSync(await downloads.next(shortName)),
                         nativeScenarioFile(context.binDir, "x.scn", ["0", "1"]));
      } finally {
        downloads.remove();
      }
    }
    await finish();
  });
}

// Clicks the button of the list's row of name.
async function clickRowButton(page, name, label) {
  const row = await page.waitForSelector(`#file-list .file[data-name="${name}"]`);
  for (const button of await row.$$("button")) {
    if (await button.evaluate((b) => b.textContent) === label) {
      await button.click();
      return;
    }
  }
  throw new Error(`no ${label} button for ${name}`);
}

async function renameInList(page, from, to) {
  await clickRowButton(page, from, "Rename");
  const field = await page.waitForSelector(`#file-list .file[data-name="${from}"] input`);
  await field.evaluate((input) => { input.value = ""; });
  await field.type(to);
  await field.press("Enter");
}

// The list renames and deletes a file; another tab follows, and a name taken or impossible is
// refused with the reason.
async function renameAndDelete(context) {
  await withOwnStore(context, async (within) => {
    const other = await openPage(context, "nbody", { within });
    const { page, finish } = await openPage(context, "terrain", { within });
    await waitFor(page, "the examples", (s) => s.files.includes("three_bodies.scn"));
    await upload(page, path.join(FIXTURES, "two_bodies.scn"));
    await waitForListed(other.page, "the upload in the other tab",
                        (names) => names.includes("two_bodies.scn"), folderFiles);

    await renameInList(page, "two_bodies.scn", "pair.scn");
    await waitForListed(other.page, "the new name in the other tab",
                        (names) => names.includes("pair.scn") && !names.includes("two_bodies.scn"), folderFiles);
    assert.equal(await fileMessage(page), 'Renamed "two_bodies.scn" to "pair.scn".');
    assert.deepEqual(await fileBytes(other.page, "pair.scn"), fs.readFileSync(path.join(FIXTURES, "two_bodies.scn")));

    const refusals = [
      ["three_bodies.scn", /there is a file of that name already/],
      ["orbits/pair.scn", /a name cannot hold "\/"/],
    ];
    for (const [name, reason] of refusals) {
      await renameInList(page, "pair.scn", name);
      await page.waitForFunction(() => document.getElementById("file-message").textContent.includes("cannot be renamed"));
      assert.match(await fileMessage(page), reason, name);
      await page.keyboard.press("Escape");
    }
    await waitForListed(page, "the list after the refusals", (names) => names.includes("pair.scn"));

    await clickRowButton(page, "pair.scn", "Delete");
    await clickRowButton(page, "pair.scn", "Delete");
    await waitForListed(other.page, "the deletion in the other tab", (names) => !names.includes("pair.scn"),
                        folderFiles);
    assert.equal(await fileMessage(page), 'Deleted "pair.scn".');
    await page.reload({ waitUntil: "load" });
    const after = await waitFor(page, "the store after a reload", (s) => s.files.length > 0);
    assert.deepEqual(after.files, EXAMPLES);
    await finish();
    await other.finish();
  });
}

// Records put into the page's store database as they are, for the tests of broken ones.
function putRecords(page, records) {
  return page.evaluate((given) => new Promise((resolve, reject) => {
    const request = indexedDB.open("suite-files", 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction("files", "readwrite");
      for (const record of given) {
        if (record.bytes) record.data = new TextEncoder().encode(record.bytes);
        delete record.bytes;
        transaction.objectStore("files").put(record);
      }
      transaction.oncomplete = () => {
        request.result.close();
        resolve();
      };
      transaction.onabort = () => reject(transaction.error);
    };
  }), records);
}

// Broken records in the store are left out with a line each, harm no other file and no page,
// and the list can remove them.
async function brokenRecords(context) {
  await withOwnStore(context, async (within) => {
    const first = await openPage(context, "terrain", { within });
    await waitFor(first.page, "the examples", (s) => s.files.includes("three_bodies.scn"));
    await putRecords(first.page, [
      { name: "late.scn", bytes: "1", modified: "yesterday" },
      { name: "words.scn", data: "not bytes", modified: 1 },
      { name: 7, bytes: "7", modified: 1 },
      { name: "orbits/lost.scn", bytes: "1", modified: 1 },
      { name: "good.scn", bytes: "good", modified: Date.now() },
    ]);
    await first.finish();

    const { page, finish } = await openPage(context, "scenario", { within });
    const started = await scenarioAsks(page);
    assert.match(started.status, /^Running/);
    assert.deepEqual(started.files, ["good.scn", ...EXAMPLES].sort());
    const notes = await storeNotes(page);
    assert.equal(notes.length, 4, notes.join("\n"));
    for (const [name, reason] of [['"late.scn"', "time of writing"], ['"words.scn"', "not bytes"],
                                  ["7", "no name"], ['"orbits/lost.scn"', '"/"']])
      assert.ok(notes.some((note) => note.includes(name) && note.includes(reason)), `no note on ${name}`);
    // The store still keeps what the program writes.
    await writeScenario(page, "after.scn", ["0", "1"]);
    await page.reload({ waitUntil: "load" });
    await waitFor(page, "after.scn", (s) => s.files.includes("after.scn"));
    const remove = await page.waitForSelector("#store-notes li button");
    await remove.click();
    await page.waitForFunction(() => document.querySelectorAll("#store-notes li").length === 3);
    await page.reload({ waitUntil: "load" });
    await waitFor(page, "the page after the removal", (s) => s.files.includes("good.scn"));
    assert.equal((await storeNotes(page)).length, 3);
    await finish();
  });
}

// The store's former database: every path a record, the folder's whole view.
function putFormerStore(page, records) {
  return page.evaluate((given) => new Promise((resolve, reject) => {
    const request = indexedDB.open("/store", 21);
    request.onupgradeneeded = () => {
      request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction("FILE_DATA", "readwrite");
      for (const [key, record] of given) {
        const value = { timestamp: record.timestamp === undefined ? new Date(2020, 1, 1) : record.timestamp,
                        mode: record.mode };
        if (record.bytes !== undefined) value.contents = new TextEncoder().encode(record.bytes);
        transaction.objectStore("FILE_DATA").put(value, key);
      }
      transaction.oncomplete = () => {
        request.result.close();
        resolve();
      };
      transaction.onabort = () => reject(transaction.error);
    };
  }), records);
}

// The learner's files in the former store are taken over once: a file deleted then (the
// example) stays away, a file with a broken time is kept, a file in a folder is named.
async function formerStore(context) {
  await withOwnStore(context, async (within) => {
    const front = await within.newPage();
    await front.goto(context.site, { waitUntil: "load" });
    const FILE = 0o100666;
    await putFormerStore(front, [
      ["/store", { mode: 0o40777 }],
      ["/store/.examples-given", { mode: FILE, bytes: "" }],
      ["/store/mine.scn", { mode: FILE, bytes: " 1.0E+00\r\n" }],
      ["/store/odd time.scn", { mode: FILE, bytes: "2", timestamp: "yesterday" }],
      ["/store/orbits/lost.scn", { mode: FILE, bytes: "3" }],
    ]);
    await front.close();

    const { page, finish } = await openPage(context, "nbody", { within });
    const state = await waitFor(page, "the files taken over", (s) => s.files.length > 0);
    assert.deepEqual(state.files, ["mine.scn", "odd time.scn"]);
    assert.equal((await fileBytes(page, "mine.scn")).toString(), " 1.0E+00\r\n");
    const notes = await storeNotes(page);
    assert.equal(notes.length, 1, notes.join("\n"));
    assert.match(notes[0], /"orbits\/lost\.scn" of the former store is left out: files in folders/);
    // Taken over once: a file deleted since stays deleted.
    await clickRowButton(page, "mine.scn", "Delete");
    await clickRowButton(page, "mine.scn", "Delete");
    await waitForListed(page, "the deletion", (names) => !names.includes("mine.scn"));
    await page.reload({ waitUntil: "load" });
    const after = await waitFor(page, "the files after a reload", (s) => s.files.length > 0);
    assert.deepEqual(after.files, ["odd time.scn"]);
    await finish();
  });
}

const storeAlert = (page) => page.$eval("#store-alert", (element) => (element.hidden ? "" : element.textContent));

// A browser that keeps no files for the site: the programs still run, and every file written
// or added is said, where the status line is, not to be kept.
async function storeRefused(context) {
  await withOwnStore(context, async (within) => {
    const { page, finish } = await openPage(context, "scenario", {
      within,
      script: () => {
        IDBFactory.prototype.open = () => {
          throw new DOMException("The user keeps no site data", "SecurityError");
        };
      },
    });
    const started = await scenarioAsks(page);
    assert.deepEqual(started.files, EXAMPLES);
    assert.match((await storeNotes(page))[0], /keeps no files for this site \(The user keeps no site data\)/);
    await writeScenario(page, "lost.scn", ["0", "1"]);
    const ended = await inspect(page);
    assert.match(ended.status, /ended/);
    assert.match(await storeAlert(page), /^"lost\.scn" is not kept by this browser \(The user keeps no site data\)/);
    await upload(page, path.join(FIXTURES, "two_bodies.scn"));
    assert.match(await fileMessage(page), /^Added "two_bodies\.scn" to this page only/);
    assert.match(await storeAlert(page), /"two_bodies\.scn" is not kept/);
    await finish();
  });
}

// Over the browser's quota for the site: the save fails, the page says so and never calls the
// file kept, and the file is saved at the next chance once there is room.
// NOTE: the browser's database made full by the page's own test script (set globalThis.storeIsFull):
// a write's transaction ends as a full quota ends it, with QuotaExceededError.
function fillableStore() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const request = put.apply(this, args);
    if (globalThis.storeIsFull) {
      const transaction = this.transaction;
      Object.defineProperty(transaction, "error", {
        value: new DOMException("The quota has been exceeded.", "QuotaExceededError"),
      });
      transaction.abort();
    }
    return request;
  };
}

async function quotaFull(context) {
  await withOwnStore(context, async (within) => {
    const { page, finish, shot } = await openPage(context, "scenario", { within, script: fillableStore });
    await scenarioAsks(page);
    await page.evaluate(() => { globalThis.storeIsFull = true; });
    await withUpload("big.scn", Buffer.alloc(1 << 16, 48), (file) => upload(page, file));
    const full = "the browser's room for this site's files is full";
    assert.equal(await fileMessage(page), `Added "big.scn" to this page only: the browser did not keep it (${full}).`);
    await page.focus("#screen");
    await writeScenario(page, "late.scn", ["0", "1"]);
    await page.waitForFunction(() => /late\.scn/.test(document.getElementById("store-alert").textContent));
    await shot("quota");
    const alert = await storeAlert(page);
    assert.match(alert, new RegExp(`"big\\.scn" is not kept by this browser \\(${full}\\)`));
    assert.match(alert, /"late\.scn" is not kept/);
    const notes = await page.$$eval("#file-list .file-note.trouble", (items) => items.map((item) => item.textContent));
    assert.deepEqual(notes, [`Not kept by this browser: ${full}.`, `Not kept by this browser: ${full}.`]);
    const other = await openPage(context, "terrain", { within });
    const elsewhere = await waitFor(other.page, "the store in another tab", (s) => s.files.length > 0);
    assert.deepEqual(elsewhere.files, EXAMPLES, "a file not kept is in the store");

    // Room again: the files are kept at the page's next look at the store.
    await page.evaluate(() => { globalThis.storeIsFull = false; });
    await page.bringToFront();
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await page.waitForFunction(() => document.getElementById("store-alert").hidden);
    await other.page.reload({ waitUntil: "load" });
    const kept = await waitForListed(other.page, "the files kept", (names) => names.includes("late.scn"), folderFiles);
    assert.deepEqual(kept, ["big.scn", "late.scn", ...EXAMPLES].sort());
    await other.finish();
    await finish();
  });
}

module.exports = { frontPage, trajectory, keysGivenBack, trajectoryByTaps, scenarioAndNbodyByTaps,
                   terrainAndEllipseByTaps, screenReaders, axeEveryPage, hiddenPageRests, offlineReload,
                   fromFolder, speedAndFullScreen, trajectoryFlightAndTable, trajectoryFirstPass, ellipse,
                   terrain, fileStore, scenarioThenNbody, waitingCursor, tabsKeepEachOthersFiles,
                   halfAnsweredScenario, fileNames, renameAndDelete, brokenRecords, formerStore,
                   storeRefused, quotaFull, nbodyInEitherBuild, closingWhileSaving };
