#!/usr/bin/env bash
# trajectory in a real window under Xvfb, started as a desktop launcher starts it: the greeting
# in the window at once, the start-up key typed into it, a velocity typed into the dialog that
# the first pass opens, a click on the Velocity box and a second value, a click
# on View Projectile, and the quit key. Screenshots of each step are compared where the screen
# must change. $1 is the directory of the built programs.
#
# Screenshots stay in $TRAJECTORY_E2E_OUT when it is set, else in a temporary directory that
# is removed at the end.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 trajectory "$@"
RequireTools xev

OUT=${TRAJECTORY_E2E_OUT:-$scratch}
mkdir -p "$OUT"
RememberTerminal

# ---- X server ------------------------------------------------------------------------------
StartXvfb

# ---- The program, started with no terminal and no input --------------------------------------
# The desktop's pointer waits in a corner, outside the program's window, so the program's mouse
# stays at cell (0, 0) until the pointer comes over the window.
# NOTE: this X server moves its pointer only while some client has a window, and puts it back
# in the middle when the last one goes: a small helper window holds the corner meanwhile.
StartAside xev -geometry 16x16+0+0
for _ in $(seq 50); do
  xdotool mousemove 0 0 >/dev/null 2>&1 || true
  case "$(xdotool getmouselocation 2>/dev/null)" in "x:0 y:0 "*) break ;; esac
  sleep 0.1
done
case "$(xdotool getmouselocation)" in "x:0 y:0 "*) ;; *) Fail "the pointer did not go to the corner" ;; esac
# Started as from a desktop menu: no terminal, standard input at its end, so the window is
# the only way in. It opens at once, showing the greeting on the text screen.
StartAsDesktopLaunch "$program"
WINDOW=$(WaitForWindow trajectory)
ScreenPlacement "$WINDOW"
echo "e2e: window $WINDOW, screen shown ${SHOWN_W}x${SHOWN_H} at +$OFF_X+$OFF_Y"
# The greeting's four lines, each as long as it is written, then the cursor below them.
expected_ends=(70 69 75 38)
AwaitTextRow "$WINDOW" "$OUT/0-greeting.png" 3 38 || Fail "greeting row 3 ends at column $row_end"
KeepShot "$OUT/0-greeting.png" trajectory_greeting_window.png
for row in 0 1 2; do
  end=$(TextRowEnd "$OUT/0-greeting.png" $row)
  [ "$end" -eq "${expected_ends[$row]}" ] ||
    Fail "greeting row $row ends at column $end, expected ${expected_ends[$row]}"
done
for row in 4 5 12 24; do
  end=$(TextRowEnd "$OUT/0-greeting.png" $row)
  [ "$end" -le 1 ] || Fail "text screen row $row is not blank (ends at column $end)"
done
grep -q "Use mouse to change options in program" "$scratch/program.out" ||
  Fail "no start-up lines in the transcript"
StillRunning "before a key was typed"
# The start-up key, typed into the window.
timeout 10 xdotool windowfocus --sync "$WINDOW" || true
xdotool key k
# Window-relative position of the centre of screen pixel (x, y).
window_x() { echo $((OFF_X + (2 * $1 + 1) * SHOWN_W / 1280)); }
window_y() { echo $((OFF_Y + (2 * $1 + 1) * SHOWN_H / 700)); }

shot() { Screenshot "$WINDOW" "$OUT/$1.png"; }
# Signature of a rectangle of the screen (screen pixels) in a screenshot.
area() {
  local file=$1 x=$2 y=$3 w=$4 h=$5
  local wx wy ww wh
  wx=$(window_x "$x"); wy=$(window_y "$y")
  ww=$(( w * SHOWN_W / 640 )); wh=$(( h * SHOWN_H / 350 ))
  convert "$OUT/$file.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage -format '%#' info:
}
# Colour of a screen pixel in a screenshot, as ImageMagick names it.
pixel() {
  convert "$OUT/$1.png" -format "%[pixel:p{$(window_x "$2"),$(window_y "$3")}]" info:
}
click_at() {
  xdotool mousemove --window "$WINDOW" "$(window_x "$1")" "$(window_y "$2")"
  sleep 0.3
  # NOTE: held a moment, so that a poll of the buttons sees it down.
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
type_value() {
  xdotool type --delay 50 "$1"
  xdotool key Return
}
alive() { StillRunning early; }

# ---- The first pass: the start-up key at cell (0, 0) opens the velocity dialog ------------
sleep 1
alive
shot 1-velocity-dialog
PANEL_SPOT="320 330"  # grey panel on the main screen, black on a dialog
BLACK=$(pixel 1-velocity-dialog 5 5)
[ "$(pixel 1-velocity-dialog $PANEL_SPOT)" == "$BLACK" ] || Fail "the first pass opened no dialog"
[ "$(pixel 1-velocity-dialog 240 70)" != "$BLACK" ] || Fail "no entry box on the dialog"
type_value 20
sleep 1
alive
shot 2-main-velocity-20
[ "$(pixel 2-main-velocity-20 $PANEL_SPOT)" != "$BLACK" ] || Fail "no main screen after the dialog"

# ---- Click the Velocity value box and type another value ----------------------------------
click_at 175 60
sleep 1
alive
shot 3-velocity-dialog-again
[ "$(area 3-velocity-dialog-again 100 100 300 30)" != "$(area 2-main-velocity-20 100 100 300 30)" ] ||
  Fail "the click on Velocity opened no dialog"
type_value 10
sleep 1
alive
shot 4-main-velocity-10
[ "$(area 4-main-velocity-10 101 51 148 23)" != "$(area 2-main-velocity-20 101 51 148 23)" ] ||
  Fail "the Velocity value did not change"
[ "$(area 4-main-velocity-10 101 171 148 23)" != "$(area 2-main-velocity-20 101 171 148 23)" ] ||
  Fail "the Range did not change"
[ "$(area 4-main-velocity-10 12 12 130 30)" == "$(area 2-main-velocity-20 12 12 130 30)" ] ||
  Fail "the panel's corner changed"

# ---- View Projectile: a flight of 1.44 s with velocity 10 ----------------------------------
# Move away first, so the button goes up over no region once the flight has ended.
click_at 450 300
xdotool mousemove --window "$WINDOW" "$(window_x 290)" "$(window_y 182)"
sleep 0.5
shot 5-flight
[ "$(area 5-flight 170 100 300 200)" != "$(area 4-main-velocity-10 170 100 300 200)" ] ||
  Fail "no flight shown"
sleep 2.5
alive
shot 6-main-after-flight
# The Velocity value, left of where the pointer stood in the earlier shot.
[ "$(area 6-main-after-flight 101 51 60 23)" == "$(area 4-main-velocity-10 101 51 60 23)" ] ||
  Fail "the main screen did not come back after the flight"

# ---- Quit ------------------------------------------------------------------------------------
xdotool key grave
AwaitEnd 10 || Fail "the quit key did not end the program within 10 s"
[ "$exit_code" -eq 0 ] || Fail "exit code $exit_code"
[ ! -s "$scratch/program.err" ] || Fail "the program wrote errors"
CheckTerminal
echo "e2e: trajectory window test passed (screenshots in $OUT)"
