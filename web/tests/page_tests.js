// One test per page, run in order by run_tests.js. Each opens its page in the one browser (so
// the pages share the file store as a person's tabs do) and fails on any error the page writes
// to the browser's console.
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { KnownDevices } = require("puppeteer-core");
const { nativeSnapshot } = require("./native");
const { readPngColours } = require("./png_indices");
const { addProbes } = require("./probes");
const { serve } = require("./static_server");
const { pathToFileURL } = require("url");

const FIXTURES = path.join(__dirname, "fixtures");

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

// device: one of puppeteer's KnownDevices, the page emulating it (its size, touch, a phone's
// pointer); site: where the site is (the test server's by default). program may end in a query
// ("nbody?speed=60").
async function openPage(context, program, device = null, site = context.site) {
  const [name, query] = program.split("?");
  program = name;
  const page = await context.browser.newPage();
  if (device) await page.emulate(device);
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
    if (context.shots)
      await page.screenshot({ path: path.join(context.shots, `${program}-end.png`), fullPage: true });
    await page.close();
    assert.deepEqual(problems, [], `${program}'s page wrote to the console`);
  };
  // With WEB_TEST_SHOTS, the page's screenshot and the screen's own picture.
  const shot = async (name) => {
    if (!context.shots) return;
    await page.screenshot({ path: path.join(context.shots, `${program}-${name}.png`) });
    const screen = await page.evaluate(() => SuiteProbes.screenPng());
    if (screen) {
      fs.writeFileSync(path.join(context.shots, `${program}-${name}-screen.png`),
                       Buffer.from(screen.replace(/^data:image\/png;base64,/, ""), "base64"));
    }
  };
  return { page, finish, shot };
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

function assertSameScreen(shown, expected, what) {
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
  assert.equal(differing, 0, `${what}: ${differing} pixels differ from the native snapshot, ` +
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
  const { page, finish, shot } = await openPage(context, "trajectory", PHONE);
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
  const writer = await openPage(context, "scenario", PHONE);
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

  const { page, finish, shot } = await openPage(context, "nbody", PHONE);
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
  const terrain = await openPage(context, "terrain", TABLET);
  await waitForStillScreen(terrain.page, "the landscape", 60);
  await terrain.shot("tablet-landscape");
  await showPageKeys(terrain.page);
  await tapKeys(terrain.page, " ");
  await waitFor(terrain.page, "the credits", (s) => /has ended: press a key/.test(s.status), 30);
  await tapKeys(terrain.page, " ");
  await waitFor(terrain.page, "terrain's end", (s) => !s.running && s.exitCode === 0);
  await terrain.finish();

  const ellipse = await openPage(context, "ellipse", TABLET);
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
    const { page, finish } = await openPage(context, program, device);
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

// After one visit the site works without a network: its pages reload, and its other pages
// open, from the service worker's cache once the server is gone; the manifest names icons
// that are there, so the site can be installed.
async function offlineReload(context) {
  const server = await serve(context.siteDir);
  let serving = true;
  try {
    const { page, finish } = await openPage(context, "trajectory", null, server.url);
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
  const { page, finish } = await openPage(context, "trajectory", null, folder);
  await waitFor(page, "the greeting from a folder", (s) => s.transcript.includes("Use mouse to change options") &&
                s.screen && s.screen.height === 400 && textPixels(s.screen, 0, 64) > 1000);
  await page.keyboard.press("k");
  await waitFor(page, "the main screen from a folder", (s) => s.screen && s.screen.height === 350);
  await finish();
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
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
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

async function terrain(context) {
  const { page, finish, shot } = await openPage(context, "terrain");
  // The height bands' colours: the landscape's, from lowland blue to peak white.
  const landscape = await waitForStillScreen(page, "the landscape", 60);
  await shot("landscape");
  const lit = landscape.screen.pixels.filter((c) => c > 0).length;
  assert.ok(lit >= 40000, `only ${lit} lit pixels`);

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

module.exports = { frontPage, trajectory, keysGivenBack, trajectoryByTaps, scenarioAndNbodyByTaps,
                   terrainAndEllipseByTaps, screenReaders, axeEveryPage, hiddenPageRests, offlineReload, fromFolder,
                   speedAndFullScreen,
                   trajectoryFlightAndTable, trajectoryFirstPass, ellipse,
                   terrain, fileStore, scenarioThenNbody, waitingCursor };
