#!/usr/bin/env bash
# ellipse in a real window under Xvfb: the white ellipse appears with its red dot running along
# it, a key typed into the window ends the run with exit code 0 and nothing on the console.
# Without a display the run stops at the first point plotted, with exit code 1.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshots.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 ellipse "$@"

StartWindowTest "$program"

# The first points appear within moments; a loaded machine may take a little longer.
for attempt in $(seq 1 50); do
  Screenshot "$window" "$scratch/first.png"
  HasColour "$scratch/first.png" white && break
  (( attempt < 50 )) || Fail "no white points within 5 s"
  sleep 0.1
done

# Several shots while the dot runs: each shows the white points, and the red flash is caught.
red=0
for i in 1 2 3 4 5 6; do
  sleep 0.7
  Screenshot "$window" "$scratch/shot$i.png"
  HasColour "$scratch/shot$i.png" white || Fail "shot $i shows no white points"
  HasColour "$scratch/shot$i.png" red && red=$((red + 1))
done
KeepShot "$scratch/shot6.png" ellipse_window.png
(( red >= 1 )) || Fail "the red flash never showed in 6 screenshots"
StillRunning "before a key was pressed"

# A key ends the run after the trace in progress: allow for a whole trace, slowed by load.
EndWithKey 40
(( exit_code == 0 )) || Fail "exit code $exit_code"
[[ ! -s $scratch/program.out ]] || Fail "unexpected console output: $(cat "$scratch/program.out")"
[[ ! -s $scratch/program.err ]] || Fail "unexpected standard error output"

ExpectStopWithoutDisplay "$program"
echo "ellipse: red flash in $red of 6 shots, exit code 0; without a display exit code 1"
