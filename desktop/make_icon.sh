#!/usr/bin/env bash
# Makes a program's icon from its own off-screen picture: the program runs once in the
# off-screen display with the keys that bring it to a typical screen, and its snapshot is
# shrunk into a square icon. scenario, a console program, shows its dialogue's text instead.
# Usage: make_icon.sh PROGRAM PROGRAM_FILE ICON_MAKER OUT.png SIZE EXAMPLE.scn
set -euo pipefail
name=$1 program=$2 icon_maker=$3 out=$4 size=$5 example=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
snapshot="$work/snapshot.png"
run() { BGI_DISPLAY=headless BGI_SNAPSHOT="$snapshot" timeout 60 "$program" >/dev/null; }
case $name in
  trajectory) printf '`' | run ;;               # the main screen, then the quit key
  terrain) printf 'x' | run ;;                  # the whole landscape
  nbody) (printf '%s\n' "$example"; sleep 2; printf 'x') | run ;;  # two seconds of trails
  ellipse) printf 'x' | run ;;                  # one whole trace
  scenario)
    printf '\n1\n1\n320\n240\n0\n0\n0\n1\n' | timeout 60 "$program" | "$icon_maker" text "$out" "$size"
    exit 0 ;;
  *) echo "make_icon.sh: no picture for $name" >&2; exit 1 ;;
esac
[ -s "$snapshot" ] || { echo "make_icon.sh: $name left no snapshot" >&2; exit 1; }
"$icon_maker" picture "$snapshot" "$out" "$size"
