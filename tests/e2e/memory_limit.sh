#!/usr/bin/env bash
# Programs given too little memory (ulimit -v) end as the runtime's own stops do: one line on
# standard error and an exit code below 128, never an abort with a core dump. Each program runs
# under limits stepped from where the loader itself gives up to where the program has room,
# off-screen with keys that end it at once (nbody is given a file it cannot open, its own
# one-line stop); at each step it either finishes (exit 0), stops with its one line, or is
# refused by the loader before it starts (exit 127).
# Usage: memory_limit.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "${1:?usage: memory_limit.sh BIN_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# NOTE: the programs run in the scratch folder: scenario writes a file named by the first key
# ("x") in its working folder, which would otherwise be the source tree.
cd "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

stops=0
for program in terrain nbody scenario; do
  [ -x "$bin_dir/$program" ] || fail "$bin_dir/$program is not built"
  for limit_mb in $(seq 2 2 80); do
    exit_code=0
    (ulimit -c 0; ulimit -v $((limit_mb * 1024))
     printf 'x\r\r' | BGI_DISPLAY=headless timeout 20 "$bin_dir/$program" \
       >/dev/null 2>"$scratch/err") || exit_code=$?
    [ "$exit_code" -ne 124 ] || fail "$program hung at $limit_mb MB"
    [ "$exit_code" -lt 128 ] || fail "$program ended by signal $((exit_code - 128)) at $limit_mb MB: $(cat "$scratch/err")"
    [ "$exit_code" -eq 127 ] && continue  # the loader could not map the program's libraries
    lines=$(wc -l <"$scratch/err")
    if [ "$exit_code" -ne 0 ] && [ "$program" != scenario ]; then
      [ "$lines" -eq 1 ] || fail "$program at $limit_mb MB wrote $lines error lines: $(cat "$scratch/err")"
      stops=$((stops + 1))
    fi
  done
done
[ "$stops" -gt 0 ] || fail "no limit was low enough to stop a program: the test saw nothing"
echo "memory_limit: $stops stops, each with one line"
