#!/usr/bin/env bash
# The libraries a program has mapped while it waits: off-screen, and scenario (a plain
# standard-streams program) even with a desktop to open windows on, map no display or audio
# library; a program that opens a window maps SDL then, loaded as the window opens.
# Usage: libraries_loaded.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BoundWholeRun 120 "$@"
[ -n "${1:-}" ] || Fail "usage: libraries_loaded.sh BIN_DIR"
bin=$(cd "$1" && pwd)
display_libraries='libSDL2|libX11|libxcb|libwayland|libasound|libpulse|libdbus|libdrm|libGL'

# The libraries mapped by the program ($2...) once it waits for input, with BGI_DISPLAY=$1
# ("" for the default display); the program is ended after.
MappedLibraries() {
  local display=$1 input="$scratch/input-$RANDOM"
  shift
  # Standard input a pipe of its own that stays open and sends nothing.
  mkfifo "$input"
  exec 5<>"$input"
  if [ -n "$display" ]; then
    env -u BGI_SNAPSHOT BGI_DISPLAY="$display" "$@" <"$input" >/dev/null 2>"$scratch/run.err" &
  else
    env -u BGI_SNAPSHOT -u BGI_DISPLAY "$@" <"$input" >/dev/null 2>"$scratch/run.err" &
  fi
  program_pid=$!
  local tenths=0
  # NOTE: a window's program has SDL once its window is up; the others are read after a pause.
  while :; do
    kill -0 "$program_pid" 2>/dev/null || Fail "$(basename "$1") ended early"
    tenths=$((tenths + 1))
    if [ "$display" != "" ] || [ "$(basename "$1")" = scenario ]; then
      [ "$tenths" -lt 5 ] || break
    else
      grep -q libSDL2 "/proc/$program_pid/maps" 2>/dev/null && break
      [ "$tenths" -lt 200 ] || break
    fi
    sleep 0.1
  done
  [ "$(readlink "/proc/$program_pid/exe")" = "$1" ] || Fail "$(basename "$1") has not started"
  awk '$6 ~ /\.so/ {n = split($6, part, "/"); print part[n]}' "/proc/$program_pid/maps" | sort -u
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  exec 5>&-
}

StartXvfb
for program in trajectory terrain nbody ellipse scenario; do
  [ -x "$bin/$program" ] || Fail "$bin/$program is not built"
  loaded=$(MappedLibraries headless "$bin/$program")
  grep -q '^libc\.so' <<<"$loaded" || Fail "$program: no libraries read from its maps"
  if grep -Eq "^($display_libraries)" <<<"$loaded"; then
    Fail "$program off-screen maps $(grep -E "^($display_libraries)" <<<"$loaded" | tr '\n' ' ')"
  fi
done
loaded=$(MappedLibraries "" "$bin/scenario")
if grep -Eq "^($display_libraries)" <<<"$loaded"; then
  Fail "scenario with a desktop maps $(grep -E "^($display_libraries)" <<<"$loaded" | tr '\n' ' ')"
fi
loaded=$(MappedLibraries "" "$bin/graphics_demo")
grep -q '^libSDL2' <<<"$loaded" || Fail "graphics_demo in a window has not loaded SDL"
echo "libraries_loaded: no display library off-screen or in scenario; SDL in the window"
