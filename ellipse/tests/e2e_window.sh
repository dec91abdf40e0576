#!/usr/bin/env bash
# ellipse in a real window under Xvfb: the white ellipse appears with its red dot running along
# it, a key typed into the window ends the run with exit code 0 and nothing on the console.
# Without a display the run stops at the first point plotted, with exit code 1.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshots.
set -euo pipefail
bin=$(cd "${1:?usage: e2e_window.sh BIN_DIR}" && pwd)

if [[ -z ${E2E_INNER:-} ]]; then
  # NOTE: every step below has its own bound; this one bounds the whole run.
  exec timeout -k 5 120 xvfb-run -a -s "-screen 0 1280x1024x24" env E2E_INNER=1 bash "$0" "$bin"
fi

work=$(mktemp -d)
pid='' feeder=''
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  [[ -n $feeder ]] && kill "$feeder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f $work/err ]] && sed 's/^/  stderr: /' "$work/err" >&2; exit 1; }

# Whether a screenshot holds a pixel of the given kind: red (much more red than green and blue)
# or white (all three channels high).
has_colour() {
  timeout 20 convert "$1" -depth 8 -format '%c' histogram:info:- |
    awk -v kind="$2" '{
      if (match($0, /\( *[0-9]+, *[0-9]+, *[0-9]+/)) {
        split(substr($0, RSTART + 1, RLENGTH - 1), c, /, */)
        if (kind == "red" && c[1] > 120 && c[2] < 60 && c[3] < 60) found = 1
        if (kind == "white" && c[1] > 200 && c[2] > 200 && c[3] > 200) found = 1
      }
    } END { exit found ? 0 : 1 }'
}

# Standard input is a pipe that stays open and sends nothing: the key must come from the window.
exec 3< <(exec sleep 100)
feeder=$!
"$bin/ellipse" <&3 >"$work/out" 2>"$work/err" &
pid=$!
exec 3<&-

wid=$(timeout 20 xdotool search --sync --name ellipse | head -n 1) || true
[[ -n $wid ]] || fail "no ellipse window appeared"

# Several shots while the dot runs: each shows the white points, and the red flash is caught.
red=0
for i in 1 2 3 4 5 6; do
  sleep 0.7
  timeout 20 import -window "$wid" "$work/shot$i.png" || fail "screenshot failed"
  has_colour "$work/shot$i.png" white || fail "shot $i shows no white points"
  has_colour "$work/shot$i.png" red && red=$((red + 1))
done
[[ -n ${E2E_SHOTS:-} ]] && mkdir -p "$E2E_SHOTS" && cp "$work/shot6.png" "$E2E_SHOTS/ellipse_window.png"
(( red >= 1 )) || fail "the red flash never showed in 6 screenshots"
kill -0 "$pid" 2>/dev/null || fail "ellipse ended before a key was pressed"

timeout 10 xdotool windowfocus --sync "$wid" || true
timeout 10 xdotool key x
# A key ends the run after the trace in progress: allow for a whole trace.
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  timeout 10 xdotool key --window "$wid" x || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
fi
kill -0 "$pid" 2>/dev/null && fail "ellipse did not end after a key"
rc=0; wait "$pid" || rc=$?
pid=''
(( rc == 0 )) || fail "exit code $rc"
[[ ! -s $work/out ]] || fail "unexpected console output: $(cat "$work/out")"
[[ ! -s $work/err ]] || fail "unexpected standard error output"

# With no display the screen cannot open; the run is not checked until the first drawing
# operation, which stops with the graphics layer's message and exit code 1.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$bin/ellipse" </dev/null \
  >"$work/out" 2>"$work/err" || rc=$?
(( rc == 1 )) || fail "without a display: exit code $rc, expected 1"
grep -q 'BGI Error: Graphics not initialized (use InitGraph)' "$work/err" ||
  fail "without a display: no graphics error line"
[[ ! -s $work/out ]] || fail "without a display: unexpected console output: $(cat "$work/out")"

echo "ellipse: red flash in $red of 6 shots, exit code 0; without a display exit code 1"
