#!/usr/bin/env bash
# Without an X display the demo cannot open its window: it stops at once, with a line on
# standard error that says why and a failing exit code, instead of hanging or crashing.
# Usage: window_no_display.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "${1:?usage: window_no_display.sh BIN_DIR}" && pwd)
demo="$bin_dir/graphics_demo"
[ -x "$demo" ] || { echo "FAIL: $demo is not built" >&2; exit 1; }
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

exit_code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u BGI_DISPLAY -u BGI_SNAPSHOT timeout 20 "$demo" \
  </dev/null >/dev/null 2>"$errors" || exit_code=$?
fail() { echo "FAIL: $*" >&2; cat "$errors" >&2; exit 1; }
[ "$exit_code" -ne 124 ] || fail "the demo hung without a display"
[ "$exit_code" -ne 0 ] || fail "the demo reported success without a display"
[ "$exit_code" -lt 128 ] || fail "the demo crashed without a display (exit code $exit_code)"
grep -q 'DISPLAY' "$errors" || fail "the error does not say that no display is set"
echo "window_no_display: exit code $exit_code, $(head -1 "$errors")"
