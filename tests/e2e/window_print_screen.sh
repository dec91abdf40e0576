#!/usr/bin/env bash
# Print Screen in the window: nbody, started as a desktop launcher starts it, saves the screen shown as a
# PNG in the learner's folder (~/Physics Suite), named by program and time: the text screen at
# its "File Name" prompt (640 x 400), then the graphics screen with the bodies' trails
# (640 x 480). The title says where the picture went for a moment, and the key never reaches
# the program: the name typed after it loads the file.
# Usage: window_print_screen.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the pictures.
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BeginWindowTest 120 nbody "$@"
RequireTools identify
export HOME="$scratch/home"
mkdir -p "$HOME"
learner="$HOME/Physics Suite"
examples="$(cd "$(dirname "$0")/../../nbody/examples" && pwd)"
StartXvfb

cd "$scratch"
StartAsDesktopLaunch "$program"
window=$(WaitForWindow nbody)
ScreenPlacement "$window"
AwaitTextRow "$window" "$scratch/prompt.png" 0 9 || Fail "no \"File Name\" on the text screen"
timeout 10 xdotool windowfocus --sync "$window" || true
timeout 10 xdotool key Print
sleep 0.5
pictures=("$learner"/nbody-*.png)
(( ${#pictures[@]} == 1 )) && [ -f "${pictures[0]}" ] || Fail "no picture in $learner: $(ls -A "$learner" 2>&1)"
[[ $(basename "${pictures[0]}") =~ ^nbody-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] ||
  Fail "the picture is named $(basename "${pictures[0]}")"
[ "$(identify -format '%wx%h' "${pictures[0]}")" == 640x400 ] || Fail "the text screen's picture is not 640 x 400"
KeepShot "${pictures[0]}" print_screen_text.png
title=$(xdotool getwindowname "$window")
[ "$title" == "Picture saved: ${pictures[0]}" ] || Fail "the title says '$title'"

# The key was the desktop's: the name typed next is the whole name.
TypeIntoWindow "$examples/three_bodies.scn" "$window"
timeout 10 xdotool key Return
sleep 2
timeout 10 xdotool key Print
sleep 0.5
rm -f "${pictures[0]}"
pictures=("$learner"/nbody-*.png)
[ -f "${pictures[0]}" ] || Fail "no picture of the graphics screen"
[ "$(identify -format '%wx%h' "${pictures[0]}")" == 640x480 ] || Fail "the graphics screen's picture is not 640 x 480"
HasColour "${pictures[0]}" green || Fail "the graphics screen's picture shows no trails"
KeepShot "${pictures[0]}" print_screen_graphics.png
# The note goes after a moment; the title is the program's again.
sleep 5
[ "$(xdotool getwindowname "$window")" == nbody ] || Fail "the title still says '$(xdotool getwindowname "$window")'"
EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
[[ ! -s $scratch/program.err ]] || Fail "nbody wrote errors: $(cat "$scratch/program.err")"
echo "print screen: the text screen and the graphics screen saved in ~/Physics Suite, the title" \
  "told where for a moment, and the key never reached nbody"
