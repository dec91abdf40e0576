#!/usr/bin/env bash
# The libraries a program has mapped while it waits: off-screen, and scenario (a plain
# standard-streams program) even with a desktop to open windows on, map no display or audio
# library; a program that opens a window on X maps Xlib's own libraries then, loaded as the
# window opens, and nothing of SDL, audio, Wayland, D-Bus, DRM or GL; with SDL_VIDEODRIVER set
# it maps SDL instead.
# Usage: libraries_loaded.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BoundWholeRun 120 "$@"
[ -n "${1:-}" ] || Fail "usage: libraries_loaded.sh BIN_DIR"
bin=$(cd "$1" && pwd)
display_libraries='libSDL2|libX11|libxcb|libwayland|libasound|libpulse|libdbus|libdrm|libGL'

# The libraries mapped by the program ($3...) once it waits for input, with BGI_DISPLAY=$1
# ("" for the default display), a window's library $2 awaited; the program is ended after.
MappedLibraries() {
  local display=$1 awaited=$2 input="$scratch/input-$RANDOM"
  shift 2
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
  # NOTE: a window's program has its window's library once its window is up; the others are
  # read after a pause.
  while :; do
    kill -0 "$program_pid" 2>/dev/null || Fail "$(basename "$1") ended early"
    tenths=$((tenths + 1))
    if [ "$display" != "" ] || [ "$(basename "$1")" = scenario ]; then
      [ "$tenths" -lt 5 ] || break
    else
      grep -q "$awaited" "/proc/$program_pid/maps" 2>/dev/null && break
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
  loaded=$(MappedLibraries headless "" "$bin/$program")
  grep -q '^libc\.so' <<<"$loaded" || Fail "$program: no libraries read from its maps"
  if grep -Eq "^($display_libraries)" <<<"$loaded"; then
    Fail "$program off-screen maps $(grep -E "^($display_libraries)" <<<"$loaded" | tr '\n' ' ')"
  fi
done
loaded=$(MappedLibraries "" "" "$bin/scenario")
if grep -Eq "^($display_libraries)" <<<"$loaded"; then
  Fail "scenario with a desktop maps $(grep -E "^($display_libraries)" <<<"$loaded" | tr '\n' ' ')"
fi
# Beyond Xlib's own libraries (libX11, libxcb, libXau, libXdmcp, libXext), a window on X maps
# none of these.
unused_libraries='libSDL2|libasound|libpulse|libsamplerate|libwayland|libdecor|libdbus|libdrm|libgbm|libGL|libEGL|libxkbcommon|libXrandr|libXi|libXcursor|libXss|libXfixes|libXinerama|libXxf86vm'
for program in graphics_demo nbody; do
  loaded=$(MappedLibraries "" libX11 "$bin/$program")
  grep -q '^libX11\.so' <<<"$loaded" || Fail "$program in a window has not loaded Xlib"
  if grep -Eq "^($unused_libraries)" <<<"$loaded"; then
    Fail "$program in a window maps $(grep -E "^($unused_libraries)" <<<"$loaded" | tr '\n' ' ')"
  fi
  echo "$program in a window on X maps $(wc -l <<<"$loaded") libraries:" $(grep -E '^libX|^libxcb' <<<"$loaded")
done
loaded=$(SDL_VIDEODRIVER=x11 MappedLibraries "" libSDL2 "$bin/graphics_demo")
grep -q '^libSDL2' <<<"$loaded" || Fail "graphics_demo with SDL_VIDEODRIVER=x11 has not loaded SDL"
echo "libraries_loaded: no display library off-screen or in scenario; Xlib alone in a window on X, SDL when asked for"
