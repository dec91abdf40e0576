#!/usr/bin/env bash
# A window's first exposure shows the program's first screen: no frame of the window on the X
# server is all black before it (first_screen_probe counts them from the window's making).
# Usage: window_first_screen.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BoundWholeRun 120 "$@"
[ -n "${1:-}" ] || Fail "usage: window_first_screen.sh BIN_DIR"
bin=$(cd "$1" && pwd)
probe="$bin/../tests/first_screen_probe"
[ -x "$probe" ] || Fail "$probe is not built"
StartXvfb
for program in trajectory terrain nbody ellipse graphics_demo; do
  [ -x "$bin/$program" ] || Fail "$bin/$program is not built"
  line=$(timeout 30 "$probe" "$bin/$program" </dev/null 2>"$scratch/probe.err") ||
    Fail "$program: no first screen seen"
  black=$(sed -n 's/.*, \([0-9]*\) black frames before$/\1/p' <<<"$line")
  [ -n "$black" ] || Fail "$program: the probe said: $line"
  [ "$black" -eq 0 ] || Fail "$program showed $black black frames before its first screen"
done
echo "window_first_screen: every program's window first showed its screen"
