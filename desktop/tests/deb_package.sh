#!/usr/bin/env bash
# The suite's Debian package, as `make deb` builds it (CPack from the build, into a scratch
# folder, leaving `make install`'s manifest as it was): its control fields (the dependencies
# worked out from the libraries), exactly the files it should hold, lintian with no error or
# warning; unpacked, its entries name the programs under /usr, its manual pages are compressed
# and read cleanly, its changelog is of its version, its AppStream metadata is valid and names
# entries and programs it holds, and every program answers --version; installed with dpkg in a
# scratch root and removed, it leaves nothing behind.
# Usage: deb_package.sh BIN_DIR.
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/deb-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in cpack dpkg dpkg-deb dpkg-query fakeroot lintian appstreamcli desktop-file-validate \
            groff gzip; do
  command -v "$tool" >/dev/null || Fail "$tool is missing (scripts/install-deps installs it)"
done
[ -n "${1:-}" ] || Fail "usage: $(basename "$0") BIN_DIR"
build=$(cd "$1/.." && pwd)
programs=(trajectory terrain nbody ellipse scenario)

# NOTE: `make uninstall` removes what install_manifest.txt lists; the package's staging install
# under /usr must leave the last `make install`'s list alone.
Manifest() { cksum <"$build/install_manifest.txt" 2>/dev/null || echo none; }
manifest_before=$(Manifest)
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  Fail "cpack failed: $(cat "$scratch/cpack.log")"
[ "$(Manifest)" == "$manifest_before" ] || Fail "cpack changed the install's manifest"
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || Fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || Fail "no package version in CPackConfig.cmake"
[ "$(basename "$deb")" == "physics-suite_${version}_$(dpkg --print-architecture).deb" ] ||
  Fail "the package is named $(basename "$deb")"

# Control fields.
Field() { dpkg-deb -f "$deb" "$1"; }
while IFS='|' read -r field expected; do
  [ "$(Field "$field")" == "$expected" ] || Fail "$field is '$(Field "$field")', not '$expected'"
done <<EOF
Package|physics-suite
Version|$version
Architecture|$(dpkg --print-architecture)
Section|education
Priority|optional
EOF
[[ $(Field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || Fail "Maintainer is '$(Field Maintainer)'"
# NOTE: the programs carry the C++ runtime linked in, so libstdc++6 is no dependency of theirs.
for library in libc6 libsdl2-2.0-0 libpng16-16; do
  [[ ", $(Field Depends), " == *", $library ("* ]] ||
    Fail "Depends does not name $library with its version: $(Field Depends)"
done
[ -n "$(Field Description | head -1)" ] || Fail "no short description"
(( $(Field Description | wc -l) > 3 )) || Fail "no long description"

# Exactly these files, and nothing else.
metainfo=$(cd "$build/desktop" && ls ./*.metainfo.xml)
metainfo=${metainfo#./}
{
  for program in "${programs[@]}"; do
    echo "usr/bin/$program"
    echo "usr/share/applications/physics-suite-$program.desktop"
    echo "usr/share/icons/hicolor/128x128/apps/physics-suite-$program.png"
    echo "usr/share/man/man6/$program.6.gz"
  done
  echo usr/share/doc/physics-suite/copyright
  echo usr/share/doc/physics-suite/changelog.gz
  echo "usr/share/metainfo/$metainfo"
  echo usr/share/physics-suite/three_bodies.scn
  echo usr/share/physics-suite/sun_and_planets.scn
  echo usr/share/physics-suite/README
  echo usr/share/lintian/overrides/physics-suite
} | sort >"$scratch/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$scratch/held"
diff "$scratch/expected" "$scratch/held" >"$scratch/files.diff" ||
  Fail "the package's files differ (< expected, > held): $(cat "$scratch/files.diff")"

lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  Fail "lintian: $(cat "$scratch/lintian.log")"

# Unpacked.
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
for program in "${programs[@]}"; do
  entry="$unpacked/usr/share/applications/physics-suite-$program.desktop"
  report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] || Fail "$program's entry: $report"
  grep -qx "Exec=env BGI_MENU=1 \"/usr/bin/$program\"" "$entry" || Fail "$program's entry starts another program"
  page="$unpacked/usr/share/man/man6/$program.6.gz"
  gzip -t "$page" || Fail "$program's manual page is not whole"
  warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1) && [ -z "$warnings" ] ||
    Fail "$program's manual page: $warnings"
  said=$("$unpacked/usr/bin/$program" --version </dev/null 2>&1) ||
    Fail "the package's $program --version failed: $said"
  [[ $said == *"$version"* ]] || Fail "the package's $program says '$said', not its version"
done
grep -q "Physics Suite" "$unpacked/usr/share/physics-suite/README" ||
  Fail "the data folder's README does not say where the learner's folder is"
[[ $(gzip -dc "$unpacked/usr/share/doc/physics-suite/changelog.gz" | head -1) == "physics-suite ($version) "* ]] ||
  Fail "the changelog's last entry is not of $version"
appstreamcli validate-tree --no-net "$unpacked" >"$scratch/appstream.log" 2>&1 ||
  Fail "AppStream: $(cat "$scratch/appstream.log")"
metainfo_file="$unpacked/usr/share/metainfo/$metainfo"
[ "$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo_file").metainfo.xml" == "$metainfo" ] ||
  Fail "the metainfo file is not named by its id"
launchables=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo_file")
binaries=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo_file")
[ "$(echo "$launchables" | wc -l)" -eq ${#programs[@]} ] || Fail "the metainfo names $launchables"
[ "$(echo "$binaries" | wc -l)" -eq ${#programs[@]} ] || Fail "the metainfo provides $binaries"
for launchable in $launchables; do
  [ -f "$unpacked/usr/share/applications/$launchable" ] || Fail "the metainfo names $launchable, not held"
done
for binary in $binaries; do
  [ -x "$unpacked/usr/bin/$binary" ] || Fail "the metainfo provides $binary, not held"
done

# Installed in a scratch root of its own (its libraries are the machine's, hence
# --force-depends), then removed.
root="$scratch/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
# NOTE: dpkg looks for ldconfig and its other helpers on PATH, which a user's may lack.
Dpkg() { PATH="$PATH:/usr/sbin:/sbin" fakeroot dpkg --root="$root" --log="$scratch/dpkg.log" "$@"; }
Dpkg --force-depends -i "$deb" >"$scratch/dpkg.out" 2>&1 || Fail "dpkg -i: $(cat "$scratch/dpkg.out")"
[ "$(dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' physics-suite)" == \
  "install ok installed $version" ] || Fail "dpkg does not list physics-suite $version as installed"
(cd "$root" && find . -path ./var -prune -o ! -type d -print | sed 's|^\./||' | sort) >"$scratch/installed"
diff "$scratch/expected" "$scratch/installed" >"$scratch/installed.diff" ||
  Fail "dpkg installed other files (< expected, > installed): $(cat "$scratch/installed.diff")"
Dpkg -r physics-suite >"$scratch/dpkg.out" 2>&1 || Fail "dpkg -r: $(cat "$scratch/dpkg.out")"
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print | head -5)
[ -z "$left" ] || Fail "the removal left behind: $left"
status=$(dpkg-query --admindir="$admin" -W -f='${Status}' physics-suite 2>/dev/null || true)
[[ -z $status || $status == *not-installed ]] || Fail "after the removal dpkg says '$status'"
echo "deb package: physics-suite $version, $(wc -l <"$scratch/expected") files as expected," \
  "lintian clean, installed in a scratch root and removed leaving nothing"
