#!/usr/bin/env bash
# The suite's install: `cmake --install` with a prefix of its own into a DESTDIR puts the five
# programs, an entry, a 128 x 128 icon and a manual page for each, and the example scenarios
# the data folder's README, the
# suite's AppStream metadata (valid) and its copyright file in place; every entry passes desktop-file-validate and starts
# the installed program from the menu (BGI_MENU=1, no terminal). Then, as a new learner with an
# empty home folder, each started as its entry says (no terminal, standard input at its end)
# in a window under Xvfb: scenario makes ~/Physics Suite with the examples, asks in its window,
# writes orbit.scn there and keeps its full path on the screen until a key (an answer of the
# wrong kind likewise keeps its error line); nbody, in a window of the class its entry names,
# opens orbit.scn by its bare name and draws its trails, and never writes over the learner's
# copy of an example. A program started from a shell stays in the shell's folder. The uninstall
# (`make uninstall`'s script) leaves no file of it behind.
# Usage: desktop_install.sh BIN_DIR.
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
BeginWindowTest 120 nbody "$@"
RequireTools desktop-file-validate identify cmake groff xprop appstreamcli
build=$(cd "$bin/.." && pwd)
uninstall_script="$(cd "$(dirname "$0")/.." && pwd)/uninstall.cmake"
prefix=/opt/physics-suite-test
root="$scratch/root"

# NOTE: the suite's one component, whose manifest is install_manifest_suite.txt: the
# install_manifest.txt of a user's own `make install`, which `make uninstall` reads, stays.
Manifest() { cksum <"$build/install_manifest.txt" 2>/dev/null || echo none; }
manifest_before=$(Manifest)
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" --component suite >"$scratch/install.log" 2>&1 ||
  Fail "cmake --install failed: $(cat "$scratch/install.log")"
[ "$(Manifest)" == "$manifest_before" ] || Fail "the test's install changed the user's install manifest"
installed="$root$prefix"
for program in trajectory terrain nbody ellipse scenario; do
  [ -x "$installed/bin/$program" ] || Fail "bin/$program is not installed"
  entry="$installed/share/applications/physics-suite-$program.desktop"
  [ -f "$entry" ] || Fail "no desktop entry for $program"
  report=$(desktop-file-validate "$entry" 2>&1) || Fail "$program's entry: $report"
  [ -z "$report" ] || Fail "$program's entry: $report"
  grep -qx "Exec=env BGI_MENU=1 \"$prefix/bin/$program\"" "$entry" ||
    Fail "$program's entry starts another program, or not as from the menu: $(grep ^Exec= "$entry")"
  grep -qx "Terminal=false" "$entry" || Fail "$program's entry is not Terminal=false"
  grep -qx "StartupWMClass=physics-suite-$program" "$entry" || Fail "$program's entry has another class"
  ! grep -q "^Path=" "$entry" || Fail "$program's entry names a folder: the learner's is its own"
  icon="$installed/share/icons/hicolor/128x128/apps/physics-suite-$program.png"
  grep -qx "Icon=physics-suite-$program" "$entry" || Fail "$program's entry names another icon"
  [ "$(identify -format '%m %wx%h' "$icon")" == "PNG 128x128" ] || Fail "$program's icon is not a 128 x 128 PNG"
  (( $(Colours "$icon") >= 4 )) || Fail "$program's icon is blank"
  page="$installed/share/man/man6/$program.6"
  [ -f "$page" ] || Fail "no manual page for $program"
  warnings=$(groff -man -ww -z "$page" 2>&1) || Fail "$program's manual page: $warnings"
  [ -z "$warnings" ] || Fail "$program's manual page: $warnings"
  name_line=$(sed -n '/^\.SH NAME/{n;p;}' "$page")
  [[ $name_line == "$program \\- "* ]] || Fail "$program's manual page names another program"
done
for example in three_bodies.scn sun_and_planets.scn; do
  [ -f "$installed/share/physics-suite/$example" ] || Fail "the example $example is not installed"
done
metainfo=("$installed"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || Fail "no single AppStream file in share/metainfo"
report=$(appstreamcli validate --no-net "${metainfo[0]}" 2>&1) || Fail "AppStream: $report"
[ -f "$installed/share/doc/physics-suite/copyright" ] || Fail "the copyright file is not installed"
grep -q "~/Physics Suite" "$installed/share/physics-suite/README" ||
  Fail "the data folder's README does not say where the learner's folder is"
[ ! -e "$installed/bin/graphics_demo" ] || Fail "the demo is installed"

# A new learner: an empty home folder, a UTF-8 locale, the programs started as the menu does.
export HOME="$scratch/home" LC_ALL=C.UTF-8 BGI_MENU=1
mkdir -p "$HOME"
learner="$HOME/Physics Suite"
cd /

# Started from a shell (no BGI_MENU), a program stays in the shell's folder and makes none.
cp "$installed/share/physics-suite/three_bodies.scn" "$scratch/shell.scn"
(cd "$scratch" && printf 'shell.scn\nx' |
  env -u BGI_MENU BGI_DISPLAY=headless timeout 10 "$installed/bin/nbody" >/dev/null 2>&1) ||
  Fail "nbody started from a shell did not find shell.scn in the shell's folder"
[ ! -e "$learner" ] || Fail "a program started from a shell made the learner's folder"

StartXvfb
# scenario from its entry: no terminal, so it asks on the text screen in a window of its own.
StartAsDesktopLaunch "$installed/bin/scenario"
window=$(WaitForWindow scenario)
wm_class=$(sed -n 's/^StartupWMClass=//p' "$installed/share/applications/physics-suite-scenario.desktop")
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"" ||
  Fail "scenario's window is of another class: $(xprop -id "$window" WM_CLASS)"
[ -f "$learner/three_bodies.scn" ] && [ -f "$learner/sun_and_planets.scn" ] ||
  Fail "the learner's folder was not made with the examples: $(ls -A "$learner" 2>&1)"
AnswerInWindow "$window" orbit.scn "${TwoBodyOrbit[@]}"
sleep 1
StillRunning "before its last words were read"
Screenshot "$window" "$scratch/scenario.png"
KeepShot "$scratch/scenario.png" installed_scenario_end.png
[ "$(xdotool getwindowname "$window")" == "scenario has ended: press a key to close" ] ||
  Fail "scenario's window is titled '$(xdotool getwindowname "$window")' at its end"
grep -qxF "The file '$learner/orbit.scn' is written." "$scratch/program.out" ||
  Fail "scenario's last words were: $(tail -2 "$scratch/program.out")"
# Its last words are on the screen: the 27 rows of the dialogue have scrolled them to row 23.
ScreenPlacement "$window"
(( $(TextRowEnd "$scratch/scenario.png" 23) >= 40 )) || Fail "the file's path is not on the screen"
EndWithKey 10
(( exit_code == 0 )) || Fail "scenario's exit code $exit_code"
[ "$(wc -c <"$learner/orbit.scn")" -eq $((19 * 13)) ] || Fail "orbit.scn is not 13 lines of 19 bytes"

# An answer of the wrong kind: its error line stays to be read, and where the file is.
StartAsDesktopLaunch "$installed/bin/scenario"
window=$(WaitForWindow scenario)
AnswerInWindow "$window" wrong.scn two
sleep 1
StillRunning "before its error line was read"
Screenshot "$window" "$scratch/scenario_error.png"
KeepShot "$scratch/scenario_error.png" installed_scenario_error.png
grep -qF "scenario: Number of Objects: 'two' is not a whole number" "$scratch/program.err" ||
  Fail "scenario's error was: $(cat "$scratch/program.err")"
grep -qxF "The file '$learner/wrong.scn' keeps the lines written before the stop." "$scratch/program.out" ||
  Fail "scenario's last words after the error were: $(tail -1 "$scratch/program.out")"
ScreenPlacement "$window"
(( $(TextRowEnd "$scratch/scenario_error.png" 2) >= 40 )) || Fail "the error line is not on the screen"
EndWithKey 10
(( exit_code == 1 )) || Fail "scenario's exit code after the error: $exit_code"

# The learner's copy of an example is theirs: no later start writes over it.
printf 'mine\r\n' >"$learner/three_bodies.scn"
: >"$scratch/program.err"

# nbody as its entry starts it: the scenario just written, by its bare name.
StartAsDesktopLaunch "$installed/bin/nbody"
window=$(WaitForWindow nbody)
# The desktop matches the window with its entry by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$installed/share/applications/physics-suite-nbody.desktop")
[ "$wm_class" == physics-suite-nbody ] || Fail "nbody's entry has StartupWMClass '$wm_class'"
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"" ||
  Fail "nbody's window is of another class: $(xprop -id "$window" WM_CLASS)"
TypeIntoWindow "orbit.scn" "$window"
timeout 10 xdotool key Return
sleep 2
Screenshot "$window" "$scratch/nbody.png"
KeepShot "$scratch/nbody.png" installed_nbody.png
HasColour "$scratch/nbody.png" green || Fail "no trails: orbit.scn was not found by its name"
EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
[[ ! -s $scratch/program.err ]] || Fail "nbody wrote errors: $(cat "$scratch/program.err")"
[ "$(cat "$learner/three_bodies.scn")" == $'mine\r' ] || Fail "the learner's three_bodies.scn was written over"

# The uninstall: every file the install put there goes, with the suite's own data folder.
cd "$build"
DESTDIR="$root" cmake -DMANIFEST="$build/install_manifest_suite.txt" \
  -P "$uninstall_script" >"$scratch/uninstall.log" 2>&1 ||
  Fail "the uninstall failed: $(cat "$scratch/uninstall.log")"
left=$(find "$root" -type f | head -5)
[ -z "$left" ] || Fail "the uninstall left files behind: $left"
[ ! -d "$installed/share/physics-suite" ] || Fail "the uninstall left the suite's data folder"
echo "desktop install: 5 programs, entries valid, icons 128 x 128, manual pages; from the entries" \
  "scenario wrote orbit.scn in ~/Physics Suite and said so, nbody opened it by its bare name;" \
  "the uninstall left nothing"
