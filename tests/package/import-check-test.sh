#!/usr/bin/env bash
# The import check can fail: on a program that imports a function newer than
# the minimum Windows and one the table does not know, it must fail and name
# both, with the version of the newer one.
#   import-check-test.sh <objdump> <table> <probe program>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$("$here/check-imports.sh" "$1" "$2" "$3" 2>&1)
status=$?
echo "$output"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[ "$status" -ne 0 ] || fail "the check passed a program with a newer import"
grep -q 'KERNEL32.dll!GetSystemTimePreciseAsFileTime needs Windows 6.2; the minimum is 6.1' <<<"$output" ||
  fail "the newer import is not named with its version"
grep -q 'KERNEL32.dll!Beep is not in ' <<<"$output" || fail "the unknown import is not named"
echo "the check refuses the newer and the unknown import"
