#!/usr/bin/env bash
# Closing the demo's window ends it at once with exit code 0. Bare Xvfb has no window manager,
# so the close request a window manager sends for the close button is sent by a small helper.
# Usage: window_close.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "${1:?usage: window_close.sh BIN_DIR}" && pwd)
source "$(dirname "$0")/xvfb_session.sh"
RequireTools xdotool
demo="$bin_dir/graphics_demo"
close_request="$bin_dir/../tests/close_request"
[ -x "$demo" ] || Fail "$demo is not built"
[ -x "$close_request" ] || Fail "$close_request is not built"

StartWindowTest "$demo"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || Fail "the demo ended before its window was closed"
"$close_request" "$window" || Fail "the close request could not be sent"
WaitForExit 5
[ "$exit_code" -eq 0 ] || Fail "exit code $exit_code after closing the window"
echo "window_close: the demo ended with exit code 0 when its window was closed"
