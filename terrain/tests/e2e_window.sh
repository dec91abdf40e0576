#!/usr/bin/env bash
# terrain in a real window under Xvfb: the landscape appears in colour, a key typed into the
# window ends the run with exit code 0, and the three credit lines come on standard output.
# Without a display the run stops at the first drawing with exit code 1 and no credits.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshot.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 terrain "$@"

StartWindowTest "$program"
sleep 1.5
Screenshot "$window" "$scratch/shot.png"
KeepShot "$scratch/shot.png" terrain_window.png
colours=$(Colours "$scratch/shot.png")
(( colours >= 6 )) || Fail "the window shows only $colours colours: no landscape"
StillRunning "before a key was pressed"

EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
lines=$(wc -l < "$scratch/program.out")
(( lines == 3 )) || Fail "expected 3 credit lines, got $lines: $(cat "$scratch/program.out")"
[[ ! -s $scratch/program.err ]] || Fail "unexpected standard error output"

ExpectStopWithoutDisplay "$program"
echo "terrain: $colours colours, 3 credit lines, exit code 0; without a display exit code 1"
