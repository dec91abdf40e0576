#!/usr/bin/env bash
# nbody in a real window under Xvfb: the scenario program writes a three-body file from its
# dialogue, nbody asks for the name, loads it and draws the bodies' trails in their colours
# (blue, green, cyan); a key typed into the window ends the run with exit code 0.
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

# Whether a screenshot holds a pixel of the given colour: blue, green or cyan (the channels named
# high, the others low).
has_colour() {
  timeout 20 convert "$1" -depth 8 -format '%c' histogram:info:- |
    awk -v kind="$2" '{
      if (match($0, /\( *[0-9]+, *[0-9]+, *[0-9]+/)) {
        split(substr($0, RSTART + 1, RLENGTH - 1), c, /, */)
        if (kind == "blue" && c[1] < 60 && c[2] < 60 && c[3] > 120) found = 1
        if (kind == "green" && c[1] < 60 && c[2] > 120 && c[3] < 60) found = 1
        if (kind == "cyan" && c[1] < 60 && c[2] > 120 && c[3] > 120) found = 1
      }
    } END { exit found ? 0 : 1 }'
}

# The figure-eight of three equal masses, typed into the scenario program's dialogue.
scenario="$work/three.scn"
printf '%s\n' "$scenario" 3 8.864265928 \
  514.000872 191.382494 0 0.09814814421 0.09102436421 1 \
  125.999128 288.617506 0 0.09814814421 0.09102436421 1 \
  320 240 0 -0.1962962884 -0.1820487284 1 >"$work/dialogue"
timeout 20 "$bin/scenario" <"$work/dialogue" >/dev/null || fail "the scenario program failed"
[[ $(stat -c %s "$scenario") -eq $((19 * 19)) ]] || fail "the scenario file is not 19 lines of 19 bytes"

# Standard input: the file name's line, then a pipe that stays open and sends nothing, so the key
# must come from the window.
exec 3< <(printf '%s\n' "$scenario"; exec sleep 100)
feeder=$!
"$bin/nbody" <&3 >"$work/out" 2>"$work/err" &
pid=$!
exec 3<&-

wid=$(timeout 20 xdotool search --sync --name nbody | head -n 1) || true
[[ -n $wid ]] || fail "no nbody window appeared"
sleep 2
timeout 20 import -window "$wid" "$work/shot.png" || fail "screenshot failed"
[[ -n ${E2E_SHOTS:-} ]] && mkdir -p "$E2E_SHOTS" && cp "$work/shot.png" "$E2E_SHOTS/nbody_window.png"
for colour in blue green cyan; do
  has_colour "$work/shot.png" "$colour" || fail "the screenshot shows no $colour trail"
done
kill -0 "$pid" 2>/dev/null || fail "nbody ended before a key was pressed"

timeout 10 xdotool windowfocus --sync "$wid" || true
timeout 10 xdotool key x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  timeout 10 xdotool key --window "$wid" x || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
fi
kill -0 "$pid" 2>/dev/null && fail "nbody did not end after a key"
rc=0; wait "$pid" || rc=$?
pid=''
(( rc == 0 )) || fail "exit code $rc"
[[ $(cat "$work/out") == "File Name" ]] || fail "unexpected console output: $(cat "$work/out")"
[[ ! -s $work/err ]] || fail "unexpected standard error output"
echo "nbody window: trails in blue, green and cyan, exit code 0"
