#!/usr/bin/env bash
# trajectory in a real window under Xvfb: the start-up key from a pipe, a velocity typed into
# the dialog that the first pass opens, a click on the Velocity box and a second value, a click
# on View Projectile, and the quit key. Screenshots of each step are compared where the screen
# must change. $1 is the directory of the built programs.
#
# Screenshots stay in $TRAJECTORY_E2E_OUT when it is set, else in a temporary directory that
# is removed at the end.
set -euo pipefail

BIN_DIR=${1:?usage: e2e_window.sh BIN_DIR}
PROGRAM="$BIN_DIR/trajectory"
[ -x "$PROGRAM" ] || { echo "e2e: no program at $PROGRAM" >&2; exit 1; }
for tool in Xvfb xdotool xev import convert; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

WORK=$(mktemp -d)
OUT=${TRAJECTORY_E2E_OUT:-$WORK}
mkdir -p "$OUT"
XVFB_PID=""
PROGRAM_PID=""
FEED_PID=""
HELPER_PID=""
TTY_BEFORE=""
if [ -t 0 ]; then TTY_BEFORE=$(stty -g); fi

cleanup() {
  [ -n "$FEED_PID" ] && kill "$FEED_PID" 2>/dev/null || true
  [ -n "$HELPER_PID" ] && kill "$HELPER_PID" 2>/dev/null || true
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAIL: $*" >&2
  [ -f "$WORK/stderr" ] && sed 's/^/e2e: program stderr: /' "$WORK/stderr" >&2
  exit 1
}

# ---- X server ------------------------------------------------------------------------------
exec 5> "$WORK/displayfd"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 5>&-
for _ in $(seq 100); do
  [ -s "$WORK/displayfd" ] && break
  sleep 0.1
done
[ -s "$WORK/displayfd" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$WORK/displayfd")"
unset BGI_DISPLAY BGI_SNAPSHOT

# ---- The program, its keys from a pipe that stays open --------------------------------------
# The desktop's pointer waits in a corner, outside the program's window, so the program's mouse
# stays at cell (0, 0) until the pointer comes over the window.
# NOTE: this X server moves its pointer only while some client has a window, and puts it back
# in the middle when the last one goes: a small helper window holds the corner meanwhile.
xev -geometry 16x16+0+0 >/dev/null 2>&1 &
HELPER_PID=$!
for _ in $(seq 50); do
  xdotool mousemove 0 0 >/dev/null 2>&1 || true
  case "$(xdotool getmouselocation 2>/dev/null)" in "x:0 y:0 "*) break ;; esac
  sleep 0.1
done
case "$(xdotool getmouselocation)" in "x:0 y:0 "*) ;; *) fail "the pointer did not go to the corner" ;; esac
mkfifo "$WORK/keys"
"$PROGRAM" <"$WORK/keys" >"$WORK/stdout" 2>"$WORK/stderr" &
PROGRAM_PID=$!
# The writer keeps the pipe open: one key for the start-up wait, then nothing until the end.
( printf 'k'; sleep 120 ) >"$WORK/keys" &
FEED_PID=$!

WINDOW=""
for _ in $(seq 100); do
  WINDOW=$(xdotool search --pid "$PROGRAM_PID" 2>/dev/null | head -n1 || true)
  [ -n "$WINDOW" ] && break
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before showing its window"
  sleep 0.1
done
[ -n "$WINDOW" ] || fail "no window within 10 s"
grep -q "Use mouse to change options in program" "$WORK/stdout" || fail "no start-up lines"

# The window's size, and where the 640 x 350 screen lies in it (4:3, centred, black bars).
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
SHOWN_W=$WIDTH SHOWN_H=$HEIGHT OFF_X=0 OFF_Y=0
if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then
  SHOWN_W=$((HEIGHT * 4 / 3)); OFF_X=$(((WIDTH - SHOWN_W) / 2))
else
  SHOWN_H=$((WIDTH * 3 / 4)); OFF_Y=$(((HEIGHT - SHOWN_H) / 2))
fi
# Window-relative position of the centre of screen pixel (x, y).
window_x() { echo $((OFF_X + (2 * $1 + 1) * SHOWN_W / 1280)); }
window_y() { echo $((OFF_Y + (2 * $1 + 1) * SHOWN_H / 700)); }
echo "e2e: window $WINDOW ${WIDTH}x${HEIGHT}, screen shown ${SHOWN_W}x${SHOWN_H} at +$OFF_X+$OFF_Y"

xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW" || true

shot() { import -window "$WINDOW" "$OUT/$1.png" || fail "screenshot $1"; }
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
alive() { kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended early"; }

# ---- The first pass: the start-up key at cell (0, 0) opens the velocity dialog ------------
sleep 1
alive
shot 1-velocity-dialog
PANEL_SPOT="320 330"  # grey panel on the main screen, black on a dialog
BLACK=$(pixel 1-velocity-dialog 5 5)
[ "$(pixel 1-velocity-dialog $PANEL_SPOT)" == "$BLACK" ] || fail "the first pass opened no dialog"
[ "$(pixel 1-velocity-dialog 240 70)" != "$BLACK" ] || fail "no entry box on the dialog"
type_value 20
sleep 1
alive
shot 2-main-velocity-20
[ "$(pixel 2-main-velocity-20 $PANEL_SPOT)" != "$BLACK" ] || fail "no main screen after the dialog"

# ---- Click the Velocity value box and type another value ----------------------------------
click_at 175 60
sleep 1
alive
shot 3-velocity-dialog-again
[ "$(area 3-velocity-dialog-again 100 100 300 30)" != "$(area 2-main-velocity-20 100 100 300 30)" ] ||
  fail "the click on Velocity opened no dialog"
type_value 10
sleep 1
alive
shot 4-main-velocity-10
[ "$(area 4-main-velocity-10 101 51 148 23)" != "$(area 2-main-velocity-20 101 51 148 23)" ] ||
  fail "the Velocity value did not change"
[ "$(area 4-main-velocity-10 101 171 148 23)" != "$(area 2-main-velocity-20 101 171 148 23)" ] ||
  fail "the Range did not change"
[ "$(area 4-main-velocity-10 12 12 130 30)" == "$(area 2-main-velocity-20 12 12 130 30)" ] ||
  fail "the panel's corner changed"

# ---- View Projectile: a flight of 1.44 s with velocity 10 ----------------------------------
# Move away first, so the button goes up over no region once the flight has ended.
click_at 450 300
xdotool mousemove --window "$WINDOW" "$(window_x 290)" "$(window_y 182)"
sleep 0.5
shot 5-flight
[ "$(area 5-flight 170 100 300 200)" != "$(area 4-main-velocity-10 170 100 300 200)" ] ||
  fail "no flight shown"
sleep 2.5
alive
shot 6-main-after-flight
# The Velocity value, left of where the pointer stood in the earlier shot.
[ "$(area 6-main-after-flight 101 51 60 23)" == "$(area 4-main-velocity-10 101 51 60 23)" ] ||
  fail "the main screen did not come back after the flight"

# ---- Quit ------------------------------------------------------------------------------------
xdotool key grave
STATUS=""
for _ in $(seq 100); do
  if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    set +e; wait "$PROGRAM_PID"; STATUS=$?; set -e
    PROGRAM_PID=""
    break
  fi
  sleep 0.1
done
[ -n "$STATUS" ] || fail "the quit key did not end the program within 10 s"
[ "$STATUS" -eq 0 ] || fail "exit code $STATUS"
[ ! -s "$WORK/stderr" ] || fail "the program wrote errors"
if [ -n "$TTY_BEFORE" ]; then
  [ "$(stty -g)" == "$TTY_BEFORE" ] || fail "the terminal was left changed"
fi
echo "e2e: trajectory window test passed (screenshots in $OUT)"
