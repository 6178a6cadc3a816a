#!/usr/bin/env bash
# The release zip end to end: CPack makes it fresh from this build; it must hold
# exactly the program, its two companions, the player's guide (README.txt), the
# messages guide (MESSAGES.txt), their Russian editions and the licence; the
# programs stripped, the texts with Windows line ends, the Russian guides in
# UTF-8 with a byte order mark, and the guides word for word the sources'
# docs/guide.md, docs/messages.md and their Russian twins, their links naming
# one another as the zip does and leading to what lies beside them. Unpacked
# into a new folder, the program in it captures one real save under Wine.
#   package-test.sh <build folder> <e2e_tests.exe> <zip name without .zip> <objdump>
set -euo pipefail
build=$(cd "$1" && pwd) e2e=$2 name=$3 objdump=$4
sources=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

(cd "$build" && cpack -G ZIP) || fail "cpack"
zip="$build/package/$name.zip"
[ -f "$zip" ] || fail "no $zip"

expected=$(printf "$name/%s\n" LICENSE.txt MESSAGES.ru.txt MESSAGES.txt README.ru.txt README.txt \
  asc2bat.tmp asc2exe.tmp morvasket.exe)
listing=$(cmake -E tar tf "$zip" | LC_ALL=C sort)
[ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"$'\n'"and should hold"$'\n'"$expected"

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-package.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
program_dir="$unpacked/$name"

for program in morvasket.exe asc2exe.tmp; do
  sections=$("$objdump" -h "$program_dir/$program") || fail "cannot read $program"
  if grep -q '\.debug_' <<<"$sections"; then
    fail "$program is not stripped"
  fi
done
for text in README.txt README.ru.txt MESSAGES.txt MESSAGES.ru.txt LICENSE.txt; do
  lines=$(tr -cd '\n' <"$program_dir/$text" | wc -c)
  returns=$(tr -cd '\r' <"$program_dir/$text" | wc -c)
  crlf=$(grep -c $'\r$' "$program_dir/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$returns" ] && [ "$lines" = "$crlf" ] ||
    fail "$text has $lines line ends, $returns carriage returns, $crlf of them before a line end"
done

# Notepad before Windows 10 1903 takes a text without the UTF-8 byte order mark
# for one in the ANSI code page; the English texts are ASCII and need none.
bom=$'\xef\xbb\xbf'
starts_with_bom() { [ "$(head -c 3 "$1")" = "$bom" ]; }
for text in README.ru.txt MESSAGES.ru.txt; do
  starts_with_bom "$program_dir/$text" || fail "$text does not start with the UTF-8 byte order mark"
  iconv -f UTF-8 -t UTF-8 "$program_dir/$text" >/dev/null || fail "$text is not UTF-8"
done
for text in README.txt MESSAGES.txt LICENSE.txt; do
  ! starts_with_bom "$program_dir/$text" || fail "$text starts with a byte order mark"
done
"$sources/tests/guide/check-shipped-guides.sh" "$sources" "$program_dir" .txt
tr -d '\r' <"$program_dir/LICENSE.txt" | cmp -s - "$sources/LICENSE" || fail "LICENSE.txt is not LICENSE with Windows line ends"

# The program is started from the unpacked folder and finds its companions
# beside itself there; the build's bin folder plays no part.
log="$unpacked.log"
status=0
MORVASKET_PROGRAM_DIR="$program_dir" "$build/wine-run.sh" "$e2e" \
  --gtest_filter=Capture.StoresThePackedSaveUnderItsName >"$log" 2>&1 || status=$?
cat "$log"
passed=$(grep -c '^\[  PASSED  \] 1 test\.' "$log" || true)
rm -f "$log"
[ "$status" = 0 ] || fail "the capture with the unpacked program (exit status $status)"
[ "$passed" = 1 ] || fail "the capture test did not run"
echo "$zip: unpacked, and its program stored a real save"
