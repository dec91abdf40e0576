#!/usr/bin/env bash
# A stop signal under a program that draws without pause (nbody), with BGI_SNAPSHOT set: in the
# window and off-screen, SIGTERM ends it with exit code 143 and the snapshot is a whole frame of
# its screen (640 x 480, the bodies' trails in their colours), taken while the program draws on.
# Usage: window_signal.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BeginWindowTest 120 nbody "$@"
scenario=$(cd "$(dirname "$0")/../../nbody/examples" && pwd)/three_bodies.scn
[ -s "$scenario" ] || Fail "no example scenario $scenario"

CheckSnapshot() {
  local display=$1 snapshot=$2 colour
  [ "$exit_code" -eq 143 ] || Fail "$display: exit code $exit_code after SIGTERM, expected 143"
  [ ! -s "$scratch/program.err" ] || Fail "$display: unexpected standard error output"
  [ "$(identify -format '%wx%h' "$snapshot" 2>/dev/null)" = 640x480 ] ||
    Fail "$display: no 640 x 480 snapshot"
  for colour in blue green cyan; do
    HasColour "$snapshot" "$colour" || Fail "$display: the snapshot shows no $colour trail"
  done
  echo "window_signal ($display): exit code 143, a whole snapshot"
}

# In the window, the file name typed into it.
StartXvfb
StartInWindow env BGI_SNAPSHOT="$scratch/window.png" "$program"
window=$(WaitForWindow nbody)
TypeIntoWindow "$scenario" "$window"
timeout 10 xdotool key Return
sleep 1
StillRunning "before the signal"
kill -TERM "$program_pid"
WaitForExit 10
CheckSnapshot window "$scratch/window.png"

# Off-screen.
printf '%s\n' "$scenario" | BGI_DISPLAY=headless BGI_SNAPSHOT="$scratch/offscreen.png" \
  "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
program_pid=$!
sleep 1
StillRunning "before the signal"
kill -TERM "$program_pid"
WaitForExit 10
CheckSnapshot off-screen "$scratch/offscreen.png"
