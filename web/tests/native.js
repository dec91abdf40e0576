// The native programs on the off-screen display, for the screens the pages must match: the
// program's keys from standard input, its screen as the snapshot PNG it writes as it ends.
"use strict";

const { spawn, spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { readPngIndices } = require("./png_indices");

// Runs program with keys as its standard input. With settleSeconds, the program is still
// waiting for a key after its input: it is stopped (SIGTERM, which writes the snapshot as any
// end does) once it has had that long to reach the wait.
function nativeSnapshot(binDir, program, keys, settleSeconds = 0) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "suite-snapshot-"));
  const snapshot = path.join(scratch, `${program}.png`);
  const child = spawn(path.join(binDir, program), [], {
    env: { ...process.env, BGI_DISPLAY: "headless", BGI_SNAPSHOT: snapshot },
    stdio: ["pipe", "ignore", "pipe"],
  });
  let errors = "";
  child.stderr.on("data", (data) => { errors += data; });
  child.stdin.write(keys);
  if (!settleSeconds) child.stdin.end();
  const stop = setTimeout(() => child.kill("SIGTERM"), (settleSeconds || 60) * 1000);
  return new Promise((resolve, reject) => {
    child.on("exit", (code, signal) => {
      clearTimeout(stop);
      try {
        const expected = settleSeconds ? 128 + 15 : 0;
        if (code !== expected) throw new Error(`${program} ended with ${code} ${signal || ""}: ${errors}`);
        resolve(readPngIndices(snapshot));
      } catch (error) {
        reject(error);
      } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
      }
    });
  });
}

// The file native scenario writes for the answers on its standard input, as bytes.
function nativeScenarioFile(binDir, name, answers) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "suite-scenario-"));
  try {
    const run = spawnSync(path.join(binDir, "scenario"), [], {
      cwd: scratch, input: [name, ...answers].join("\n") + "\n",
      env: { ...process.env, BGI_DISPLAY: "headless" }, stdio: ["pipe", "ignore", "pipe"],
    });
    if (run.status !== 0) throw new Error(`scenario ended with ${run.status}: ${run.stderr}`);
    return fs.readFileSync(path.join(scratch, name));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

module.exports = { nativeSnapshot, nativeScenarioFile };
