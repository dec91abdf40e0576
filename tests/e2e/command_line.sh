#!/usr/bin/env bash
# The programs take no arguments; the platform answers for them before they start: --help
# prints a usage, what the program is and its manual's name, --version the suite's version,
# both on standard output with exit code 0 and without opening a window; any other argument is
# named on standard error as ignored (its control bytes escaped), and the program runs as ever.
# Usage: command_line.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "${1:?usage: command_line.sh BIN_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in trajectory terrain nbody ellipse scenario; do
  # NOTE: no display at all: an answer that opened a window would fail here.
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin_dir/$program" --help </dev/null >"$scratch/out" \
    2>"$scratch/err" || fail "$program --help: exit code $?"
  head -1 "$scratch/out" | grep -qx "Usage: $program \[--help\] \[--version\]" ||
    fail "$program --help: no usage line"
  grep -qx "Its manual: man 6 $program" "$scratch/out" || fail "$program --help: no manual named"
  [ ! -s "$scratch/err" ] || fail "$program --help wrote errors: $(cat "$scratch/err")"
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin_dir/$program" --version </dev/null >"$scratch/out" \
    2>"$scratch/err" || fail "$program --version: exit code $?"
  grep -Eqx "$program \(physics-suite\) [0-9]+\.[0-9]+\.[0-9]+" "$scratch/out" ||
    fail "$program --version: $(cat "$scratch/out")"
done

# Other arguments: named, escaped, and the program runs (terrain draws, then ends on its keys).
exit_code=0
printf 'xx' | BGI_DISPLAY=headless timeout 20 "$bin_dir/terrain" -q $'a\e[31m' >"$scratch/out" \
  2>"$scratch/err" || exit_code=$?
[ "$exit_code" -eq 0 ] || fail "terrain with arguments: exit code $exit_code"
grep -qx "terrain: '-q' is ignored: the program takes no arguments (--help tells more)" \
  "$scratch/err" || fail "terrain did not name -q as ignored: $(cat "$scratch/err")"
grep -qF "terrain: 'a\\x1b[31m' is ignored" "$scratch/err" ||
  fail "the escape byte of an argument reached standard error: $(cat -v "$scratch/err")"
grep -q "^Terrain: a random landscape" "$scratch/out" || fail "terrain did not run to its credits"
echo "command_line: --help and --version answered by all five programs, other arguments ignored"
