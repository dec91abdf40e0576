#!/usr/bin/env bash
# End to end: the scenario program fed from redirected input writes the exact file nbody reads,
# stops with exit code 1 on a file it cannot create or an answer of the wrong kind, and writes
# the scenario to standard output for an empty name.
# Usage: e2e_scenario.sh BIN_DIR
set -u
BIN="${1:?usage: e2e_scenario.sh BIN_DIR}"
PROGRAM="$BIN/scenario"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

run() {  # run ANSWERS: the program with ANSWERS on its standard input, output kept in $WORK
  printf '%b' "$1" | timeout 20 "$PROGRAM" >"$WORK/out" 2>"$WORK/err"
}

[ -x "$PROGRAM" ] || { echo "FAIL: $PROGRAM not built" >&2; exit 1; }

# Two bodies: each number in the 17-character form and CR LF, 19 bytes a line, 1 + 6n lines.
run "$WORK/two.scn\n2\n1\n100\n200\n0\n0.5\n-0.25\n1000\n300.5\n-1e-3\n7\n12345678901234\n0\n2.5\n"
status=$?
printf '%s\r\n' \
  ' 1.0000000000E+00' ' 1.0000000000E+02' ' 2.0000000000E+02' ' 0.0000000000E+00' \
  ' 5.0000000000E-01' '-2.5000000000E-01' ' 1.0000000000E+03' ' 3.0050000000E+02' \
  '-1.0000000000E-03' ' 7.0000000000E+00' ' 1.2345678901E+13' ' 0.0000000000E+00' \
  ' 2.5000000000E+00' >"$WORK/expected.scn"
[ "$status" -eq 0 ] || fail "two bodies: exit code $status"
cmp -s "$WORK/two.scn" "$WORK/expected.scn" || fail "two bodies: file differs: $(od -c "$WORK/two.scn" | head -5)"
[ "$(wc -c <"$WORK/two.scn")" -eq $((19 * 13)) ] || fail "two bodies: not 19 x 13 bytes"
awk 'BEGIN { RS = "\n" } length($0) != 18 { bad = 1 } END { exit bad }' "$WORK/two.scn" ||
  fail "two bodies: a line is not 17 characters and CR LF"
BODY='X position:\nY position:\nZ position:\nX velocity:\nY velocity:\nmass:\n'
printf "Name of File:Number of Objects:Constant for G:$BODY$BODY" >"$WORK/expected.out"
cmp -s "$WORK/out" "$WORK/expected.out" || fail "two bodies: prompts differ: $(cat "$WORK/out")"
[ -s "$WORK/err" ] && fail "two bodies: unexpected errors: $(cat "$WORK/err")"

# An existing file is replaced.
head -c 5000 /dev/zero >"$WORK/old.scn"
run "$WORK/old.scn\n0\n-250\n"
[ "$(cat "$WORK/old.scn")" = "$(printf -- '-2.5000000000E+02\r')" ] || fail "existing file not replaced"

# A file that cannot be created: a line naming it and the reason, exit code 1.
run "$WORK/no/such/dir.scn\n1\n1\n"
status=$?
[ "$status" -eq 1 ] || fail "uncreatable file: exit code $status"
grep -q "cannot create file '$WORK/no/such/dir.scn': No such file or directory" "$WORK/err" ||
  fail "uncreatable file: message was: $(cat "$WORK/err")"

# A file that cannot be written (a full device): the same, naming the file and the reason.
if [ -w /dev/full ]; then
  run "/dev/full\n0\n1\n"
  status=$?
  [ "$status" -eq 1 ] || fail "full device: exit code $status"
  grep -q "cannot write '/dev/full': No space left on device" "$WORK/err" ||
    fail "full device: message was: $(cat "$WORK/err")"
fi

# An answer of the wrong kind: a line naming the prompt and the answer, exit code 1; the file
# keeps the lines written before.
run "$WORK/bad.scn\n1\n1\n10\nten\n"
status=$?
[ "$status" -eq 1 ] || fail "bad value: exit code $status"
grep -q "Y position: 'ten' is not a number" "$WORK/err" || fail "bad value: message was: $(cat "$WORK/err")"
printf '%s\r\n' ' 1.0000000000E+00' ' 1.0000000000E+01' >"$WORK/expected_bad.scn"
cmp -s "$WORK/bad.scn" "$WORK/expected_bad.scn" || fail "bad value: the lines before are not kept"
run "$WORK/count.scn\nmany\n"
status=$?
[ "$status" -eq 1 ] || fail "bad count: exit code $status"
grep -q "Number of Objects: 'many' is not a whole number" "$WORK/err" || fail "bad count: message was: $(cat "$WORK/err")"

# An empty name: the scenario on standard output, between the prompts, its lines ending CR LF
# as in a file.
run "\n0\n3\n"
status=$?
[ "$status" -eq 0 ] || fail "empty name: exit code $status"
printf 'Name of File:Number of Objects:Constant for G: 3.0000000000E+00\r\n' >"$WORK/expected_empty.out"
cmp -s "$WORK/out" "$WORK/expected_empty.out" || fail "empty name: output was: $(od -c "$WORK/out")"

# Each number reaches the file as soon as it is typed: after Ctrl+C (SIGINT) or a kill the
# file holds the lines answered so far.
for signal in INT KILL; do
  rm -f "$WORK/live.scn"
  mkfifo "$WORK/answers"
  "$PROGRAM" <"$WORK/answers" >/dev/null 2>&1 &
  pid=$!
  exec 3>"$WORK/answers"
  printf '%s\n' "$WORK/live.scn" 1 6.5 100 >&3
  for _ in $(seq 100); do
    [ "$( { wc -c <"$WORK/live.scn"; } 2>/dev/null || echo 0)" -ge 38 ] && break
    sleep 0.05
  done
  kill -s "$signal" "$pid"
  wait "$pid" 2>/dev/null
  exec 3>&-
  rm -f "$WORK/answers"
  printf '%s\r\n' ' 6.5000000000E+00' ' 1.0000000000E+02' >"$WORK/expected_live.scn"
  cmp -s "$WORK/live.scn" "$WORK/expected_live.scn" ||
    fail "SIG$signal: the file does not hold the lines answered: $(od -c "$WORK/live.scn" 2>&1 | head -3)"
done

# End of input: the remaining values are 0 and the prompts are still shown.
run "$WORK/short.scn\n1\n"
status=$?
[ "$status" -eq 0 ] || fail "short input: exit code $status"
[ "$(wc -c <"$WORK/short.scn")" -eq $((19 * 7)) ] || fail "short input: not 7 lines"
printf "Name of File:Number of Objects:Constant for G:$BODY" >"$WORK/expected_short.out"
cmp -s "$WORK/out" "$WORK/expected_short.out" || fail "short input: prompts differ"

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES check(s) failed" >&2
  exit 1
fi
echo "scenario end-to-end: all checks passed"
