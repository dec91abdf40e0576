#!/usr/bin/env bash
# terrain in a real window under Xvfb: the landscape appears in colour, a key typed into the
# window ends the run with exit code 0, and the three credit lines come on standard output.
# Without a display the run stops at the first drawing with exit code 1 and no credits.
# Usage: e2e_window.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshot.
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

# Standard input is a pipe that stays open and sends nothing: the key must come from the window.
exec 3< <(exec sleep 100)
feeder=$!
"$bin/terrain" <&3 >"$work/out" 2>"$work/err" &
pid=$!
exec 3<&-

wid=$(timeout 20 xdotool search --sync --name terrain | head -n 1) || true
[[ -n $wid ]] || fail "no terrain window appeared"
sleep 1.5

timeout 20 import -window "$wid" "$work/shot.png" || fail "screenshot failed"
[[ -n ${E2E_SHOTS:-} ]] && mkdir -p "$E2E_SHOTS" && cp "$work/shot.png" "$E2E_SHOTS/terrain_window.png"
colours=$(timeout 20 convert "$work/shot.png" -format '%k' info:)
(( colours >= 6 )) || fail "the window shows only $colours colours: no landscape"
kill -0 "$pid" 2>/dev/null || fail "terrain ended before a key was pressed"

timeout 10 xdotool windowfocus --sync "$wid" || true
timeout 10 xdotool key x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  timeout 10 xdotool key --window "$wid" x || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
fi
kill -0 "$pid" 2>/dev/null && fail "terrain did not end after a key"
rc=0; wait "$pid" || rc=$?
pid=''
(( rc == 0 )) || fail "exit code $rc"
lines=$(wc -l < "$work/out")
(( lines == 3 )) || fail "expected 3 credit lines, got $lines: $(cat "$work/out")"
[[ ! -s $work/err ]] || fail "unexpected standard error output"

# With no display the screen cannot open; the run is not checked until the first drawing
# operation, which stops with the graphics layer's message and exit code 1.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$bin/terrain" </dev/null \
  >"$work/out" 2>"$work/err" || rc=$?
(( rc == 1 )) || fail "without a display: exit code $rc, expected 1"
grep -q 'BGI Error: Graphics not initialized (use InitGraph)' "$work/err" ||
  fail "without a display: no graphics error line"
[[ ! -s $work/out ]] || fail "without a display: unexpected console output: $(cat "$work/out")"

echo "terrain: $colours colours, 3 credit lines, exit code 0; without a display exit code 1"
