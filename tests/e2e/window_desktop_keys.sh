#!/usr/bin/env bash
# The desktop's own keys stay with the desktop: F11 and Alt+Enter switch the window between full
# screen and a window, Ctrl+Alt+Minus and Ctrl+Alt+Plus set the machine's speed (the title
# says it), and none of them reaches the program. terrain, which ends its wait at any key, still
# waits after them all; the next key shows its credits.
# Usage: window_desktop_keys.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BeginWindowTest 120 terrain "$@"
StartXvfb
StartAsDesktopLaunch "$program"
window=$(WaitForWindow terrain)
sleep 1.5
timeout 10 xdotool windowfocus --sync "$window" || true
for key in F11 alt+Return F11 alt+Return ctrl+alt+minus ctrl+alt+minus ctrl+alt+equal; do
  timeout 10 xdotool key "$key" || Fail "$key could not be typed"
  sleep 0.5
  StillRunning "after $key"
  ! grep -q "^Terrain:" "$scratch/program.out" || Fail "$key reached terrain: it showed its credits"
done
title=$(xdotool getwindowname "$window")
[ "$title" == "terrain (speed: 1000 steps a second)" ] || Fail "the title after the speed keys: '$title'"
timeout 10 xdotool key ctrl+alt+plus || Fail "ctrl+alt+plus could not be typed"
sleep 0.5
title=$(xdotool getwindowname "$window")
[ "$title" == "terrain" ] || Fail "the title at full speed again: '$title'"
timeout 10 xdotool key x || Fail "the key could not be typed"
for _ in $(seq 50); do
  grep -q "^Terrain:" "$scratch/program.out" && break
  sleep 0.1
done
grep -q "^Terrain:" "$scratch/program.out" || Fail "the key after them did not reach terrain"
EndWithKey 10
echo "window desktop keys: F11, Alt+Enter and the speed keys kept from the program"
