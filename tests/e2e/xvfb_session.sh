# Shared by the window tests: a virtual X server on a free display, a scratch directory, and
# bounded waits. Sourced, not run.

scratch=$(mktemp -d "${TMPDIR:-/tmp}/window-e2e.XXXXXX")
xvfb_pid=""
program_pid=""

Cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill -9 "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid" 2>/dev/null || true; fi
  exec 4>&-
  rm -rf "$scratch"
}
trap Cleanup EXIT

Fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.err; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
  done
  exit 1
}

RequireTools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || Fail "$tool is missing (scripts/install-deps installs it)"
  done
}

# Starts Xvfb on a display it picks itself (safe when tests run side by side); sets DISPLAY.
StartXvfb() {
  RequireTools Xvfb
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
    2>"$scratch/xvfb.err" &
  xvfb_pid=$!
  local tries=0
  until grep -q '^[0-9]' "$scratch/display" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || Fail "Xvfb did not start within 10 s"
    kill -0 "$xvfb_pid" 2>/dev/null || Fail "Xvfb stopped at start"
    sleep 0.1
  done
  export DISPLAY=":$(head -1 "$scratch/display")"
  unset WAYLAND_DISPLAY
}

# Starts a program in the window display with a standard input that stays open but sends
# nothing, so its keys can only come from the window; sets program_pid.
StartInWindow() {
  mkfifo "$scratch/stdin"
  exec 4<>"$scratch/stdin"
  env -u BGI_DISPLAY -u BGI_SNAPSHOT "$@" <"$scratch/stdin" >"$scratch/program.out" \
    2>"$scratch/program.err" &
  program_pid=$!
}

# The id of the program's window, named by its title; fails after 20 s.
WaitForWindow() {
  local title=$1 id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null | head -1) || true
  [ -n "$id" ] || Fail "no window titled $title within 20 s"
  echo "$id"
}

# Waits for the program to end, at most $1 seconds; sets exit_code.
WaitForExit() {
  local limit=$1 tenths=0
  while kill -0 "$program_pid" 2>/dev/null; do
    tenths=$((tenths + 1))
    [ "$tenths" -le $((limit * 10)) ] || Fail "the program did not end within $limit s"
    sleep 0.1
  done
  exit_code=0
  wait "$program_pid" || exit_code=$?
  program_pid=""
}
