#!/usr/bin/env bash
# terrain in a real window under Xvfb, started as a desktop launcher starts it: the landscape
# appears in colour; a key typed into the window shows the three credit lines at the top of the
# text screen in the window, which stays, titled as ended, until a second key; exit code 0 and
# the credits in the transcript on standard output. Without a display the run stops at the
# first drawing with exit code 1 and no credits.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshots.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 terrain "$@"

StartXvfb
StartAsDesktopLaunch "$program"
window=$(WaitForWindow terrain)
ScreenPlacement "$window"
sleep 1.5
Screenshot "$window" "$scratch/shot.png"
KeepShot "$scratch/shot.png" terrain_window.png
colours=$(Colours "$scratch/shot.png")
(( colours >= 6 )) || Fail "the window shows only $colours colours: no landscape"
StillRunning "before a key was pressed"

# The first key ends the landscape; the credits stay in the window.
timeout 10 xdotool windowfocus --sync "$window" || true
timeout 10 xdotool key x
ended=$(WaitForWindow "terrain has ended: press a key to close")
# The first line's length, as written.
AwaitTextRow "$ended" "$scratch/credits.png" 0 63 || Fail "the first credit line ends at column $row_end"
KeepShot "$scratch/credits.png" terrain_credits.png
for row in 1 2; do
  end=$(TextRowEnd "$scratch/credits.png" $row)
  (( end >= 60 && end <= 80 )) || Fail "credit line $row ends at column $end"
done
for row in 4 12 24; do
  (( $(TextRowEnd "$scratch/credits.png" $row) == 0 )) || Fail "text screen row $row is not blank"
done
sleep 1
StillRunning "while its credits were on show"

window=$ended
EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
lines=$(wc -l < "$scratch/program.out")
(( lines == 3 )) || Fail "expected 3 credit lines, got $lines: $(cat "$scratch/program.out")"
[[ ! -s $scratch/program.err ]] || Fail "unexpected standard error output"

ExpectStopWithoutDisplay "$program"
echo "terrain: $colours colours, the credits kept in the window until a second key, exit code 0;" \
  "without a display exit code 1"
