#!/usr/bin/env bash
# File names in any letters of code page 437, off-screen: scenario, fed UTF-8 text as a
# terminal or an editor gives it, writes "scén.scn" under that UTF-8 name; nbody, its name
# typed on the standard input (the off-screen display's keyboard), opens it and draws it; a
# name in the code page's own bytes finds the same file. The messages carry the name in UTF-8
# where the locale is UTF-8, as '?' where it is not, with control bytes escaped.
# Usage: file_names.sh BIN_DIR
set -euo pipefail
bin=$(cd "${1:?usage: file_names.sh BIN_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
Fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export LC_ALL=C.UTF-8
unset BGI_MENU BGI_SNAPSHOT

# Two bodies, the second (green) circling the first.
printf 'sc\xc3\xa9n.scn\n2\n1\n320\n240\n0\n0\n0\n1000\n420\n240\n0\n0\n3.1\n1\n' |
  timeout 20 "$bin/scenario" >scenario.out 2>scenario.err || Fail "scenario: $(cat scenario.err)"
[ -f $'sc\xc3\xa9n.scn' ] || Fail "no file of the UTF-8 name: $(ls)"
[ "$(wc -c <$'sc\xc3\xa9n.scn')" -eq $((19 * 13)) ] || Fail "the file is not 13 lines of 19 bytes"

# nbody opens it by the name typed; the picture shows the green body's trail.
Opens() {  # Opens WHAT NAME_BYTES: nbody given the name, then a key once it has drawn a while
  (printf "$2\\n"; sleep 1; printf 'x') |
    BGI_DISPLAY=headless BGI_SNAPSHOT="$work/shot.png" timeout 20 "$bin/nbody" \
      >nbody.out 2>nbody.err || Fail "$1: nbody failed: $(cat nbody.err)"
  [ "$(convert shot.png -fx 'g > 0.5 && r < 0.3 && b < 0.3 ? 1 : 0' -format '%[fx:maxima]' info:)" == 1 ] ||
    Fail "$1: no green trail in nbody's picture"
  rm -f shot.png
}
Opens "the name in UTF-8" 'sc\xc3\xa9n.scn'
Opens "the name in the code page's own bytes" 'sc\x82n.scn'

# A name that is no file: the message names it in the locale's characters.
Missing() {  # Missing LOCALE EXPECTED
  printf 'caf\xc3\xa9\x1b.scn\n' | LC_ALL=$1 BGI_DISPLAY=headless timeout 20 "$bin/nbody" \
    >/dev/null 2>missing.err && Fail "$1: nbody opened a file that is not there"
  [ "$(cat missing.err)" == "$2" ] || Fail "$1: the message was: $(od -c missing.err | head -3)"
}
Missing C.UTF-8 $'nbody: cannot open file \'caf\xc3\xa9\\x1b.scn\': No such file or directory'
Missing C $'nbody: cannot open file \'caf?\\x1b.scn\': No such file or directory'
echo "file names: scén.scn written from UTF-8, opened by nbody by its UTF-8 name and by its" \
  "code page bytes; messages in UTF-8 under a UTF-8 locale, '?' under C"
