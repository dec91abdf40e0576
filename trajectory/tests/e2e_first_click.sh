#!/usr/bin/env bash
# trajectory's first dispatch pass in a real window under Xvfb: with the mouse resting over a
# box of the main screen while the greeting is shown, the key that ends the greeting runs that
# box's command at once, though the pointer's cell follows another rule on the text screen.
# Over "View Projectile" the flight starts (no main screen, no entry box); over Mass its
# dialog opens (an entry box). $1 is the directory of the built programs.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 trajectory "$@"
StartXvfb

# Window-relative position of the centre of pixel (x, y) of the 640 x 350 screen; the text
# screen fills the same 4:3 rectangle of the window.
window_x() { echo $((OFF_X + (2 * $1 + 1) * SHOWN_W / 1280)); }
window_y() { echo $((OFF_Y + (2 * $1 + 1) * SHOWN_H / 700)); }
# The colour of screen pixel (x, y) in a screenshot as "r,g,b" ("0,0,0" is black).
pixel() {
  local at="p{$(window_x "$2"),$(window_y "$3")}"
  convert "$scratch/$1.png" -format "%[fx:int(255*$at.r)],%[fx:int(255*$at.g)],%[fx:int(255*$at.b)]" info:
}

# first_pass NAME X Y: trajectory started, the mouse put at screen pixel (X, Y) over its
# greeting, the greeting's key typed; the screen a moment later in NAME.png.
first_pass() {
  local name=$1 x=$2 y=$3
  StartAsDesktopLaunch "$program"
  WINDOW=$(WaitForWindow trajectory)
  ScreenPlacement "$WINDOW"
  AwaitTextRow "$WINDOW" "$scratch/$name-greeting.png" 3 38 || Fail "$name: no greeting"
  xdotool mousemove --window "$WINDOW" "$(window_x "$x")" "$(window_y "$y")"
  sleep 0.5
  timeout 10 xdotool windowfocus --sync "$WINDOW" || true
  xdotool key k
  sleep 1
  StillRunning "$name"
  Screenshot "$WINDOW" "$scratch/$name.png"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

PANEL_SPOT="320 330"  # grey panel on the main screen, black on a dialog and in the flight
ENTRY_SPOT="240 60"   # the entry box of a dialog
BLACK_SPOT="630 5"    # black on a dialog and in the flight (its status line is at the left)

first_pass projectile 450 300
BLACK=0,0,0
[ "$(pixel projectile $BLACK_SPOT)" == "$BLACK" ] || Fail "over View Projectile: the main screen stayed"
[ "$(pixel projectile $PANEL_SPOT)" == "$BLACK" ] || Fail "over View Projectile: the main screen stayed"
[ "$(pixel projectile $ENTRY_SPOT)" == "$BLACK" ] || Fail "over View Projectile: a dialog opened"

first_pass mass 470 100
[ "$(pixel mass $BLACK_SPOT)" == "$BLACK" ] || Fail "over Mass: the main screen stayed"
[ "$(pixel mass $PANEL_SPOT)" == "$BLACK" ] || Fail "over Mass: the main screen stayed, no dialog"
[ "$(pixel mass $ENTRY_SPOT)" != "$BLACK" ] || Fail "over Mass: no entry box"
echo "e2e: trajectory's first pass ran the command under the resting mouse"
