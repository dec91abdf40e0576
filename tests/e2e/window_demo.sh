#!/usr/bin/env bash
# The demo program in a real window on a virtual X server: the window has the screen's 4:3
# shape and shows the same picture the off-screen display draws, a key typed into the window
# ends the program with exit code 0, and the terminal is left as it was.
# Usage: window_demo.sh BIN_DIR (the build's bin/; the screenshot is left in the build dir,
# window_demo.png, or window_demo_sdl.png and window_demo_tcp.png for the other ways it runs).
set -euo pipefail
bin_dir=$(cd "${1:?usage: window_demo.sh BIN_DIR}" && pwd)
source "$(dirname "$0")/xvfb_session.sh"
RequireTools xdotool import convert compare
demo="$bin_dir/graphics_demo"
[ -x "$demo" ] || Fail "$demo is not built"
# NOTE: one file for each way the test runs (SDL's window, a server over TCP), which ctest runs
# side by side.
variant=""
[ -n "${SDL_VIDEODRIVER:-}" ] && variant="${variant}_sdl"
[ -n "${XVFB_TCP:-}" ] && variant="${variant}_tcp"
shot="$bin_dir/../window_demo${variant}.png"
rm -f "$shot"

RememberTerminal

# The reference: the same picture from the off-screen display, a key on standard input.
printf 'x' | BGI_DISPLAY=headless BGI_SNAPSHOT="$scratch/reference.png" \
  timeout 20 "$demo" >/dev/null 2>"$scratch/reference.err" || Fail "the off-screen demo failed"
[ -s "$scratch/reference.png" ] || Fail "the off-screen demo wrote no snapshot"

StartWindowTest "$demo"

# The window's shape: 4:3, whatever the screen's own size.
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
[ $((width * 3)) -eq $((height * 4)) ] || Fail "window is ${width}x${height}, not 4:3"

# The picture, once the demo's final frame is presented: the window holds still (the demo
# waits for its key) and is close to the reference stretched to the window's size (the demo
# draws all sixteen colours; the scaling blends at pixel edges).
# NOTE: a frame from the middle of the drawing may already have many colours and come close;
# only the final one stays.
convert "$scratch/reference.png" -filter Triangle -resize "${width}x${height}!" "$scratch/expected.png"
difference=""
final=no
for attempt in $(seq 1 50); do
  [ -s "$shot" ] && cp "$shot" "$scratch/previous.png"
  import -window "$window" "$shot" 2>/dev/null || true
  difference=$(compare -metric RMSE "$scratch/expected.png" "$shot" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/') || true
  if [ -s "$scratch/previous.png" ] && awk -v d="$difference" 'BEGIN {exit !(d + 0 < 0.1)}'; then
    changed=$(compare -metric AE "$scratch/previous.png" "$shot" null: 2>&1) || true
    [ "$changed" = 0 ] && { final=yes; break; }
  fi
  sleep 0.2
done
[ "$final" = yes ] ||
  Fail "the window's picture never settled close to the off-screen one (RMSE $difference)"
colours=$(Colours "$shot")
[ "$colours" -ge 16 ] || Fail "the window shows $colours colours, not the demo's picture"
mean=$(convert "$shot" -format '%[fx:mean]' info:)
awk -v m="$mean" 'BEGIN {exit !(m > 0.02)}' || Fail "the window is nearly black (mean $mean)"

# Resized wider than 4:3, the window shows the same picture scaled to its height, centred
# between black bars.
timeout 10 xdotool windowsize --sync "$window" 1100 500 || Fail "the window could not be resized"
convert "$scratch/reference.png" -filter Triangle -resize "667x500!" "$scratch/expected-resized.png"
resized=no
for attempt in $(seq 1 25); do
  import -window "$window" "$scratch/resized.png" 2>/dev/null || true
  bars=$(convert "$scratch/resized.png" \( +clone -crop 216x500+0+0 \) \( -clone 0 -crop 216x500+884+0 \) \
    -delete 0 -append -format '%[fx:maxima]' info: 2>/dev/null) || bars=1
  convert "$scratch/resized.png" -crop 667x500+216+0 +repage "$scratch/resized-picture.png" 2>/dev/null || true
  resized_difference=$(compare -metric RMSE "$scratch/expected-resized.png" \
    "$scratch/resized-picture.png" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/') || true
  if awk -v b="$bars" -v d="$resized_difference" 'BEGIN {exit !(b + 0 == 0 && d + 0 < 0.1)}'; then
    resized=yes
    break
  fi
  sleep 0.2
done
[ "$resized" = yes ] ||
  Fail "resized to 1100x500: bars $bars, RMSE $resized_difference against the scaled picture"

# A key typed into the window ends the demo.
xdotool key --window "$window" x 2>/dev/null || true
WaitForExit 10
[ "$exit_code" -eq 0 ] || Fail "exit code $exit_code after a key"
[ ! -s "$scratch/program.err" ] || Fail "the demo wrote errors"

CheckTerminal
echo "window_demo: ${width}x${height}, $colours colours, RMSE $difference against the off-screen picture; resized to 1100x500, RMSE $resized_difference"
