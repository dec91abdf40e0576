#!/usr/bin/env bash
# nbody in a real window under Xvfb, started as a desktop launcher starts it: the scenario
# program writes a three-body file from its dialogue, nbody asks for the name on the text screen
# in its window, the name is typed there (a slip mended with Backspace), it loads the file and
# draws the bodies' trails in their colours (blue, green, cyan); a key typed into the window
# ends the run with exit code 0. Then `nbody < file`: an empty name typed into the window reads
# the scenario from the standard input. Last, a name that is no file: the error line stays in
# the window, titled as ended, until the window is closed, and the exit code is nbody's own 1.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshot.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 nbody "$@"
StartXvfb

# The figure-eight of three equal masses, typed into the scenario program's dialogue.
scenario="$scratch/three.scn"
printf '%s\n' "$scenario" 3 8.864265928 \
  514.000872 191.382494 0 0.09814814421 0.09102436421 1 \
  125.999128 288.617506 0 0.09814814421 0.09102436421 1 \
  320 240 0 -0.1962962884 -0.1820487284 1 >"$scratch/dialogue"
timeout 20 "$bin/scenario" <"$scratch/dialogue" >/dev/null 2>"$scratch/scenario.err" ||
  Fail "the scenario program failed"
[[ $(stat -c %s "$scenario") -eq $((19 * 19)) ]] || Fail "the scenario file is not 19 lines of 19 bytes"

# ---- Started as from a desktop menu: the name typed into the window ------------------------
StartAsDesktopLaunch "$program"
window=$(WaitForWindow nbody)
ScreenPlacement "$window"
AwaitTextRow "$window" "$scratch/prompt.png" 0 9 || Fail "no \"File Name\" on the text screen"
KeepShot "$scratch/prompt.png" nbody_prompt.png
# A slip mended with Backspace, then Enter.
TypeIntoWindow "${scenario}x" "$window"
timeout 10 xdotool key BackSpace
# The cursor, after the name, may be in its lit half.
AwaitTextRow "$window" "$scratch/typed.png" 1 "${#scenario}" $((${#scenario} + 1)) ||
  Fail "the typed name is not echoed on the text screen as typed (row ends at $row_end, expected ${#scenario})"
timeout 10 xdotool key Return
sleep 2
Screenshot "$window" "$scratch/shot.png"
KeepShot "$scratch/shot.png" nbody_window.png
for colour in blue green cyan; do
  HasColour "$scratch/shot.png" "$colour" || Fail "the screenshot shows no $colour trail"
done
StillRunning "before a key was pressed"

EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
[[ $(cat "$scratch/program.out") == "File Name"$'\n'"$scenario" ]] ||
  Fail "unexpected transcript: $(cat "$scratch/program.out")"
[[ ! -s $scratch/program.err ]] || Fail "unexpected standard error output"

# ---- nbody < scenario: an empty name typed into the window reads the standard input -------
env -u BGI_DISPLAY -u BGI_SNAPSHOT setsid "$program" <"$scenario" >"$scratch/program.out" \
  2>"$scratch/program.err" &
program_pid=$!
window=$(WaitForWindow nbody)
sleep 0.5
StillRunning "before the name was typed: the standard input was taken as the name"
timeout 10 xdotool windowfocus --sync "$window" || true
timeout 10 xdotool key Return
sleep 2
Screenshot "$window" "$scratch/from-input.png"
HasColour "$scratch/from-input.png" green || Fail "no trails from the scenario on standard input"
EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code with the scenario on standard input"
[[ ! -s $scratch/program.err ]] || Fail "unexpected standard error output: $(cat "$scratch/program.err")"
# ---- A name that is no file: the error line stays in the window until it is closed --------
StartAsDesktopLaunch "$program"
window=$(WaitForWindow nbody)
TypeIntoWindow "no-such.scn" "$window"
timeout 10 xdotool key Return
ended=$(WaitForWindow "nbody has ended: press a key to close")
ScreenPlacement "$ended"
message="nbody: cannot open file 'no-such.scn': No such file or directory"
AwaitTextRow "$ended" "$scratch/error.png" 2 "${#message}" || Fail "no error line on the text screen"
KeepShot "$scratch/error.png" nbody_error.png
grep -qxF "$message" "$scratch/program.err" || Fail "no error line on standard error"
StillRunning "while its error line was on show"
"$bin/../tests/close_request" "$ended" || Fail "the close request could not be sent"
WaitForExit 10
(( exit_code == 1 )) || Fail "exit code $exit_code after closing the window on the error, expected 1"

# ---- More than 60 bodies: the warning waits on the text screen for a key -------------------
many="$scratch/many.scn"
{
  printf ' 1.0000000000E+00\r\n'
  for k in $(seq 61); do printf '%s\r\n' $((k * 10)) 240 0 0 0 1; done
} >"$many"
StartAsDesktopLaunch "$program"
window=$(WaitForWindow nbody)
ScreenPlacement "$window"
TypeIntoWindow "$many" "$window"
timeout 10 xdotool key Return
warning="nbody: '$many' holds more than 60 bodies; the first 60 are loaded"
# Rows 0 and 1 the question and the name, then the warning (80 characters a row) and the line
# under it.
below=$((2 + (${#warning} + 79) / 80))
AwaitTextRow "$window" "$scratch/warning.png" "$below" 21 22 ||
  Fail "no \"Press a key to go on.\" under the warning"
sleep 1
StillRunning "while its warning was on show"
Screenshot "$window" "$scratch/warning.png"
KeepShot "$scratch/warning.png" nbody_warning.png
(( $(TextRowEnd "$scratch/warning.png" 2) >= 40 )) || Fail "the warning is not on the text screen"
grep -qxF "$warning" "$scratch/program.err" || Fail "no warning on standard error"
timeout 10 xdotool windowfocus --sync "$window" || true
timeout 10 xdotool key x
sleep 1
StillRunning "after the key that ends the warning"
Screenshot "$window" "$scratch/many.png"
HasColour "$scratch/many.png" blue || Fail "the bodies were not drawn after the warning's key"
EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code after the warning"

echo "nbody window: name typed into the window, trails in blue, green and cyan; empty name" \
  "read the standard input; exit code 0; an error line kept until the window was closed, exit code 1;" \
  "the warning of more than 60 bodies kept on the text screen until a key"
