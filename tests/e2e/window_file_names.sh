#!/usr/bin/env bash
# File names in any letters of code page 437, through the text screen in the window: scenario,
# started as from the menu (no terminal, so it asks in a window), is given "scén.scn" typed
# there (é is the code page's byte 130) and writes the file under its UTF-8 name; the transcript
# shows the name in UTF-8. nbody, started likewise, opens it by the same name typed in its
# window and draws the green body's trail.
# Usage: window_file_names.sh BIN_DIR. Set E2E_SHOTS=DIR to keep the screenshots.
set -euo pipefail
source "$(dirname "$0")/xvfb_session.sh"
BeginWindowTest 120 scenario "$@"
export HOME="$scratch/home" LC_ALL=C.UTF-8 BGI_MENU=1
mkdir -p "$HOME"
name=$'sc\xc3\xa9n.scn'
StartXvfb

StartAsDesktopLaunch "$bin/scenario"
window=$(WaitForWindow scenario)
AnswerInWindow "$window" "$name" "${TwoBodyOrbit[@]}"
sleep 1
Screenshot "$window" "$scratch/scenario.png"
KeepShot "$scratch/scenario.png" scenario_utf8_name.png
EndWithKey 10
(( exit_code == 0 )) || Fail "scenario's exit code $exit_code"
written="$HOME/Physics Suite/$name"
[ -f "$written" ] || Fail "no file of the UTF-8 name: $(ls "$HOME/Physics Suite" | od -c | head -3)"
grep -qxF "Name of File:$name" "$scratch/program.out" ||
  Fail "the transcript does not show the name in UTF-8: $(head -1 "$scratch/program.out" | od -c | head -3)"
grep -qxF "The file '$written' is written." "$scratch/program.out" ||
  Fail "scenario's last words were: $(tail -1 "$scratch/program.out")"

StartAsDesktopLaunch "$bin/nbody"
window=$(WaitForWindow nbody)
TypeIntoWindow "$name" "$window"
timeout 10 xdotool key Return
sleep 2
Screenshot "$window" "$scratch/nbody.png"
KeepShot "$scratch/nbody.png" nbody_utf8_name.png
HasColour "$scratch/nbody.png" green || Fail "no trail: nbody did not open $name by its name"
EndWithKey 10
(( exit_code == 0 )) || Fail "nbody's exit code $exit_code"
[[ ! -s $scratch/program.err ]] || Fail "nbody wrote errors: $(cat "$scratch/program.err")"
echo "window file names: $name typed in scenario's window was written under its UTF-8 name" \
  "and opened by nbody, typed in its window"
