#!/usr/bin/env bash
# The suite's install: `cmake --install` with a prefix of its own into a DESTDIR puts the five
# programs, an entry, a 128 x 128 icon and a manual page for each, the example scenarios, the
# suite's AppStream metadata (valid) and its copyright file in place; every
# entry passes desktop-file-validate and names the installed program (scenario's in a terminal,
# the others not); nbody, launched as its entry says (its folder, no terminal, standard input
# at its end) in a window under Xvfb of the class its entry names, finds three_bodies.scn by its
# name and draws its trails;
# and the uninstall (`make uninstall`'s script) leaves no file of it behind.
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
  grep -qx "Exec=\"$prefix/bin/$program\"" "$entry" || Fail "$program's entry starts another program"
  terminal=false
  [ "$program" != scenario ] || terminal=true
  grep -qx "Terminal=$terminal" "$entry" || Fail "$program's entry is not Terminal=$terminal"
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
grep -qx "Path=$prefix/share/physics-suite" "$installed/share/applications/physics-suite-nbody.desktop" ||
  Fail "nbody's entry does not start in the suite's data folder"
[ ! -e "$installed/bin/graphics_demo" ] || Fail "the demo is installed"

# nbody as its entry starts it, the entry's paths taken inside the DESTDIR.
StartXvfb
exec_path=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$installed/share/applications/physics-suite-nbody.desktop")
start_dir=$(sed -n 's/^Path=//p' "$installed/share/applications/physics-suite-nbody.desktop")
cd "$root$start_dir"
StartAsDesktopLaunch "$root$exec_path"
window=$(WaitForWindow nbody)
# The desktop matches the window with its entry by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$installed/share/applications/physics-suite-nbody.desktop")
[ "$wm_class" == physics-suite-nbody ] || Fail "nbody's entry has StartupWMClass '$wm_class'"
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"" ||
  Fail "nbody's window is of another class: $(xprop -id "$window" WM_CLASS)"
TypeIntoWindow "three_bodies.scn" "$window"
timeout 10 xdotool key Return
sleep 2
Screenshot "$window" "$scratch/nbody.png"
KeepShot "$scratch/nbody.png" installed_nbody.png
HasColour "$scratch/nbody.png" green || Fail "no trails: three_bodies.scn was not found by its name"
EndWithKey 10
(( exit_code == 0 )) || Fail "exit code $exit_code"
[[ ! -s $scratch/program.err ]] || Fail "nbody wrote errors: $(cat "$scratch/program.err")"

# The uninstall: every file the install put there goes, with the suite's own data folder.
cd "$build"
DESTDIR="$root" cmake -DMANIFEST="$build/install_manifest_suite.txt" \
  -P "$uninstall_script" >"$scratch/uninstall.log" 2>&1 ||
  Fail "the uninstall failed: $(cat "$scratch/uninstall.log")"
left=$(find "$root" -type f | head -5)
[ -z "$left" ] || Fail "the uninstall left files behind: $left"
[ ! -d "$installed/share/physics-suite" ] || Fail "the uninstall left the suite's data folder"
echo "desktop install: 5 programs, entries valid, icons 128 x 128, manual pages, nbody found" \
  "three_bodies.scn from its entry's folder; the uninstall left nothing"
