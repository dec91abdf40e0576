# Shared by the window tests: a virtual X server on a free display, a scratch directory, and
# bounded waits. Sourced, not run.

scratch=$(mktemp -d "${TMPDIR:-/tmp}/window-e2e.XXXXXX")
xvfb_pid=""
program_pid=""
program_name=""
aside_pids=()

Cleanup() {
  local pid
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -9 "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  for pid in "${aside_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# Runs the whole script again under a bound of $1 seconds, with the script's arguments after
# it; every step has its own bound, this one bounds them all. Call it first, once.
BoundWholeRun() {
  local limit=$1
  shift
  [ "${WINDOW_E2E_BOUND:-}" != "$0" ] || return 0
  trap - EXIT
  rm -rf "$scratch"
  exec timeout -k 5 "$limit" env WINDOW_E2E_BOUND="$0" bash "$0" "$@"
}

# The start of a program's window test: the whole run bounded to $1 seconds, the program
# named $2 taken from the build's bin directory (the script's argument, after these two), and
# the tools the tests use. Sets bin and program.
BeginWindowTest() {
  BoundWholeRun "$1" "${@:3}"
  [ -n "${3:-}" ] || Fail "usage: $(basename "$0") BIN_DIR"
  bin=$(cd "$3" && pwd) || Fail "no directory $3"
  program="$bin/$2"
  [ -x "$program" ] || Fail "$program is not built"
  RequireTools xdotool import convert
}

# Starts Xvfb on a display it picks itself (safe when tests run side by side), its screen
# $XVFB_SCREEN (1280x1024x24 unless set); sets DISPLAY. With XVFB_TCP=1 the server is reached
# over TCP (DISPLAY=127.0.0.1:N), as a server on another machine is: no shared memory.
StartXvfb() {
  RequireTools Xvfb
  local attempt
  # NOTE: two servers starting side by side can pick the same free display; the one that loses
  # stops at once ("server already running"), and a new attempt picks another.
  for attempt in 1 2 3 4 5; do
    if TryStartXvfb; then
      if [ "${XVFB_TCP:-}" = 1 ]; then
        export DISPLAY="127.0.0.1:$(head -1 "$scratch/display")"
      else
        export DISPLAY=":$(head -1 "$scratch/display")"
      fi
      unset WAYLAND_DISPLAY
      return 0
    fi
    sleep "0.$((RANDOM % 5 + 1))"
  done
  Fail "Xvfb did not start in 5 attempts"
}

# One start of Xvfb on a display it picks itself; false when it stopped at start.
TryStartXvfb() {
  : >"$scratch/display"
  # NOTE: -noreset: a server that resets when its last client leaves drops every connection
  # then, the program's among them, while a short-lived xdotool comes and goes beside it.
  local listen=-nolisten
  [ "${XVFB_TCP:-}" != 1 ] || listen=-listen
  Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1280x1024x24}" "$listen" tcp 3>"$scratch/display" \
    2>"$scratch/xvfb.err" &
  xvfb_pid=$!
  local tries=0
  until grep -q '^[0-9]' "$scratch/display" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || Fail "Xvfb did not start within 10 s"
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      xvfb_pid=""
      return 1
    fi
    sleep 0.1
  done
}

# Runs a helper beside the program (a window, a feeder) until the end of the test.
StartAside() {
  "$@" >/dev/null 2>&1 &
  aside_pids+=("$!")
}

# The program's standard input: a pipe that stays open until the end of the test and sends
# only what SendInput writes to it (before or after the program starts).
OpenInput() {
  [ -p "$scratch/stdin" ] && return 0
  mkfifo "$scratch/stdin"
  exec 4<>"$scratch/stdin"
}
SendInput() {
  OpenInput
  printf '%s' "$1" >&4
}

# Starts a program in the window display, its standard input the pipe above, so that keys not
# sent there can only come from the window; sets program_pid and program_name.
StartInWindow() {
  OpenInput
  env -u BGI_DISPLAY -u BGI_SNAPSHOT "$@" <"$scratch/stdin" >"$scratch/program.out" \
    2>"$scratch/program.err" &
  program_pid=$!
  program_name=$(basename "$1")
}

# Starts a program as a desktop launcher does: in a session of its own with no terminal, its
# standard input at its end and its standard output in a file; sets program_pid and
# program_name.
StartAsDesktopLaunch() {
  env -u BGI_DISPLAY -u BGI_SNAPSHOT setsid "$@" </dev/null >"$scratch/program.out" \
    2>"$scratch/program.err" &
  program_pid=$!
  program_name=$(basename "$1")
}

# Where the screen lies in window $1 (4:3, centred, black bars): sets SHOWN_W, SHOWN_H, OFF_X
# and OFF_Y, in window pixels.
ScreenPlacement() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  SHOWN_W=$WIDTH SHOWN_H=$HEIGHT OFF_X=0 OFF_Y=0
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then
    SHOWN_W=$((HEIGHT * 4 / 3)); OFF_X=$(((WIDTH - SHOWN_W) / 2))
  else
    SHOWN_H=$((WIDTH * 3 / 4)); OFF_Y=$(((HEIGHT - SHOWN_H) / 2))
  fi
}

# In screenshot $1 of the text screen (ScreenPlacement done), where the lit pixels of text row
# $2 (0 to 24) end, in character cells rounded up: 0 for a blank row. The blinking cursor,
# when it stands on the row, counts as one cell.
TextRowEnd() {
  local top=$((OFF_Y + $2 * 16 * SHOWN_H / 400)) height=$((16 * SHOWN_H / 400))
  local crop="${SHOWN_W}x${height}+${OFF_X}+${top}" lit box
  lit=$(timeout 20 convert "$1" -crop "$crop" +repage -colorspace gray -format '%[fx:maxima > 0.3]' info:)
  if [ "$lit" != 1 ]; then echo 0; return; fi
  box=$(timeout 20 convert "$1" -crop "$crop" +repage -colorspace gray -threshold 30% -trim \
    -format '%w %X' info:)
  set -- $box
  echo $(( ((${2#+} + $1) * 640 / SHOWN_W + 7) / 8 ))
}

# Screenshots of window $1 into file $2 until text row $3 ends at one of the columns given
# after it (TextRowEnd), for at most 10 s; false if it never does. Sets row_end.
AwaitTextRow() {
  local window=$1 shot=$2 row=$3 tries=0 wanted
  shift 3
  for tries in $(seq 20); do
    Screenshot "$window" "$shot"
    row_end=$(TextRowEnd "$shot" "$row")
    for wanted in "$@"; do [ "$row_end" -eq "$wanted" ] && return 0; done
    sleep 0.5
  done
  return 1
}

# Types text $1 into window $2, which is given the focus first.
TypeIntoWindow() {
  timeout 10 xdotool windowfocus --sync "$2" || true
  timeout 20 xdotool type --delay 30 "$1" || Fail "the text could not be typed"
}

# Answers scenario's questions in window $1: the file name $2, then each answer after it, each
# ended with Enter.
AnswerInWindow() {
  local window=$1 answer
  shift
  TypeIntoWindow "$1" "$window"
  shift
  for answer in "$@"; do
    timeout 10 xdotool key Return
    timeout 20 xdotool type --delay 30 "$answer"
  done
  timeout 10 xdotool key Return
}

# Two bodies for scenario: a heavy one at the centre and a light one (green in nbody) circling.
TwoBodyOrbit=(2 1 320 240 0 0 0 1000 420 240 0 0 3.1 1)

# Fails unless the program still runs; $1 says when it should have.
StillRunning() {
  kill -0 "$program_pid" 2>/dev/null && return 0
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  Fail "$program_name ended $1 (exit code $code)"
}

# The id of the program's window, named by its title, once it has stayed the one window of
# that title for half a second (a toolkit may show a window and replace it while it sets up);
# fails after 20 s, or at once when the program ends first.
WaitForWindow() {
  local title=$1 ids="" last="" steady=0 tenths=0
  while :; do
    ids=$(timeout 5 xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null) || ids=""
    if [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" -eq 1 ] && [ "$ids" = "$last" ]; then
      steady=$((steady + 1))
      [ "$steady" -lt 5 ] || break
    else
      steady=0
    fi
    last=$ids
    [ -z "$program_pid" ] || StillRunning "before showing its window"
    tenths=$((tenths + 1))
    [ "$tenths" -le 200 ] || Fail "no lasting window titled $title within 20 s"
    sleep 0.1
  done
  echo "$ids"
}

# Starts Xvfb and the program in it (the command and its arguments), and waits for the
# program's window, titled with its name; sets window.
StartWindowTest() {
  StartXvfb
  StartInWindow "$@"
  window=$(WaitForWindow "$program_name")
}

# Waits for the program to end, at most $1 seconds; sets exit_code once it has ended, else
# returns 1.
AwaitEnd() {
  local limit=$1 tenths=0
  while kill -0 "$program_pid" 2>/dev/null; do
    tenths=$((tenths + 1))
    [ "$tenths" -le $((limit * 10)) ] || return 1
    sleep 0.1
  done
  exit_code=0
  wait "$program_pid" || exit_code=$?
  program_pid=""
}

# Waits for the program to end, at most $1 seconds; sets exit_code.
WaitForExit() {
  AwaitEnd "$1" || Fail "the program did not end within $1 s"
}

# Types a key into the focused window, then, if the program has not ended within $1 seconds,
# sends it to the program's window directly and waits as long again; sets exit_code.
EndWithKey() {
  local limit=$1
  timeout 10 xdotool windowfocus --sync "$window" || true
  timeout 10 xdotool key x || Fail "the key could not be typed"
  AwaitEnd "$limit" && return 0
  timeout 10 xdotool key --window "$window" x || true
  AwaitEnd "$limit" || Fail "$program_name did not end after a key"
}

# A screenshot of window $1 in file $2.
Screenshot() {
  timeout 20 import -window "$1" "$2" || Fail "screenshot $(basename "$2") failed"
}

# Keeps screenshot $1 as $2 in $E2E_SHOTS when that is set.
KeepShot() {
  [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS" && cp "$1" "$E2E_SHOTS/$2"; }
}

# The number of colours in an image.
Colours() {
  timeout 20 convert "$1" -format '%k' info: 2>/dev/null || echo 0
}

# Whether an image holds a pixel of the given kind: red, green, blue or cyan (the channels
# named high, the others low), or white (all three channels high).
HasColour() {
  timeout 20 convert "$1" -depth 8 -format '%c' histogram:info:- |
    awk -v kind="$2" '{
      if (match($0, /\( *[0-9]+, *[0-9]+, *[0-9]+/)) {
        split(substr($0, RSTART + 1, RLENGTH - 1), c, /, */)
        if (kind == "red" && c[1] > 120 && c[2] < 60 && c[3] < 60) found = 1
        if (kind == "green" && c[1] < 60 && c[2] > 120 && c[3] < 60) found = 1
        if (kind == "blue" && c[1] < 60 && c[2] < 60 && c[3] > 120) found = 1
        if (kind == "cyan" && c[1] < 60 && c[2] > 120 && c[3] > 120) found = 1
        if (kind == "white" && c[1] > 200 && c[2] > 200 && c[3] > 200) found = 1
      }
    } END { exit found ? 0 : 1 }'
}

# Without a display the screen cannot open; the run is not checked until the first drawing
# operation, which stops with the graphics layer's message, exit code 1 and nothing on the
# console. $1 is the program.
ExpectStopWithoutDisplay() {
  local rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u BGI_DISPLAY -u BGI_SNAPSHOT SDL_VIDEODRIVER=x11 \
    timeout 20 "$1" </dev/null >"$scratch/no-display.out" 2>"$scratch/no-display.err" || rc=$?
  [ "$rc" -eq 1 ] || Fail "without a display: exit code $rc, expected 1"
  grep -q 'BGI Error: Graphics not initialized (use InitGraph)' "$scratch/no-display.err" ||
    Fail "without a display: no graphics error line"
  [ ! -s "$scratch/no-display.out" ] ||
    Fail "without a display: unexpected console output: $(cat "$scratch/no-display.out")"
}

# The terminal's mode, when standard input is one, is to be the same at the end.
RememberTerminal() {
  terminal_before=""
  if [ -t 0 ]; then terminal_before=$(stty -g); fi
}
CheckTerminal() {
  [ -z "$terminal_before" ] || [ "$(stty -g)" = "$terminal_before" ] ||
    Fail "the terminal's mode changed"
}
