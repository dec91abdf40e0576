#!/usr/bin/env bash
# The display lost under a program that draws without pause (nbody): its X connection closed
# from outside (xdotool windowkill, as xkill does), its window destroyed from outside (xdotool
# windowclose), or the X server itself killed. Each way the program ends with exit code 1 and
# one line saying the display was lost, and nothing else (no crash, no Xlib message). Run in a
# terminal (a pseudo-terminal made by script(1)), the program leaves it in the mode it found,
# though keys were raw while it drew.
# Usage: window_lost.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BeginWindowTest 120 nbody "$@"
scenario=$(cd "$(dirname "$0")/../../nbody/examples" && pwd)/three_bodies.scn
[ -s "$scenario" ] || Fail "no example scenario $scenario"

for way in windowkill windowclose server; do
  StartWindowTest "$program"
  TypeIntoWindow "$scenario" "$window"
  timeout 10 xdotool key Return
  sleep 0.5
  StillRunning "before its display was lost"
  case $way in
    windowkill | windowclose)
      timeout 10 xdotool "$way" "$window" || Fail "$way: xdotool $way failed" ;;
    server) kill "$xvfb_pid"; xvfb_pid="" ;;
  esac
  WaitForExit 10
  [ "$exit_code" -eq 1 ] || Fail "$way: exit code $exit_code, expected 1"
  lines=$(wc -l <"$scratch/program.err")
  [ "$lines" -eq 1 ] && grep -q '^graphics: the display was lost' "$scratch/program.err" ||
    Fail "$way: standard error is not the one line about the lost display"
  echo "window_lost ($way): exit code 1, \"$(cat "$scratch/program.err")\""
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""; }
done

# In a terminal: the program started from a shell on a pseudo-terminal, its file name typed.
RequireTools script stty
cat >"$scratch/in_terminal.sh" <<EOF
tty >"$scratch/tty"
stty -g >"$scratch/before"
"$program" 2>"$scratch/program.err"
echo \$? >"$scratch/code"
stty -g >"$scratch/after"
EOF
StartXvfb
mkfifo "$scratch/typed"
exec 6<>"$scratch/typed"
script -qfec "bash $scratch/in_terminal.sh" /dev/null <"$scratch/typed" >/dev/null 2>&1 &
program_pid=$!
program_name=nbody
printf '%s\r' "$scenario" >&6
window=$(WaitForWindow nbody)
sleep 0.5
[ "$(stty -g -F "$(cat "$scratch/tty")")" != "$(cat "$scratch/before")" ] ||
  Fail "in a terminal: keys were not raw while the program drew"
timeout 10 xdotool windowkill "$window" || Fail "in a terminal: xdotool windowkill failed"
WaitForExit 10
exec 6>&-
[ "$(cat "$scratch/code")" -eq 1 ] || Fail "in a terminal: exit code $(cat "$scratch/code"), expected 1"
grep -q '^graphics: the display was lost' "$scratch/program.err" ||
  Fail "in a terminal: no line about the lost display"
[ "$(cat "$scratch/after")" = "$(cat "$scratch/before")" ] ||
  Fail "in a terminal: the terminal's mode was not restored"
echo "window_lost (in a terminal): exit code 1, the terminal's mode restored"
