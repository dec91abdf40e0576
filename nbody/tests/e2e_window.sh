#!/usr/bin/env bash
# nbody in a real window under Xvfb: the scenario program writes a three-body file from its
# dialogue, nbody asks for the name, loads it and draws the bodies' trails in their colours
# (blue, green, cyan); a key typed into the window ends the run with exit code 0.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshot.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 nbody "$@"

# The figure-eight of three equal masses, typed into the scenario program's dialogue.
scenario="$scratch/three.scn"
printf '%s\n' "$scenario" 3 8.864265928 \
  514.000872 191.382494 0 0.09814814421 0.09102436421 1 \
  125.999128 288.617506 0 0.09814814421 0.09102436421 1 \
  320 240 0 -0.1962962884 -0.1820487284 1 >"$scratch/dialogue"
timeout 20 "$bin/scenario" <"$scratch/dialogue" >/dev/null 2>"$scratch/scenario.err" ||
  Fail "the scenario program failed"
[[ $(stat -c %s "$scenario") -eq $((19 * 19)) ]] || Fail "the scenario file is not 19 lines of 19 bytes"

# Standard input: the file name's line, then nothing, so the key must come from the window.
SendInput "$scenario"$'\n'
StartWindowTest "$program"
sleep 2
Screenshot "$window" "$scratch/shot.png"
KeepShot "$scratch/shot.png" nbody_window.png
for colour in blue green cyan; do
  HasColour "$scratch/shot.png" "$colour" || Fail "the screenshot shows no $colour trail"
done
StillRunning "before a key was pressed"

EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
[[ $(cat "$scratch/program.out") == "File Name" ]] ||
  Fail "unexpected console output: $(cat "$scratch/program.out")"
[[ ! -s $scratch/program.err ]] || Fail "unexpected standard error output"
echo "nbody window: trails in blue, green and cyan, exit code 0"
