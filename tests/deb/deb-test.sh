#!/usr/bin/env bash
# The watcher's Debian package end to end: CPack makes it fresh from this
# build; it must hold exactly the program, stripped, and its doc files (the
# copyright, and the player's guide and the messages guide in English and
# Russian as README.md, MESSAGES.md, README.ru.md and MESSAGES.ru.md, word for
# word those of the sources, their links leading to what lies beside them), and
# depend on nothing (the program is static). Unpacked with dpkg-deb -x into a new folder, the
# program in it captures a real save and is stopped with SIGTERM.
#   deb-test.sh <build folder> <package name without _<arch>.deb> <real saves folder> <objdump>
set -euo pipefail
build=$(cd "$1" && pwd) name=$2 saves=$3 objdump=$4
sources=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB) || fail "cpack"
deb="$build/package/${name}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"

expected=$(printf '%s\n' ./usr/bin/morvasket-watch ./usr/share/doc/morvasket-watch/MESSAGES.md \
  ./usr/share/doc/morvasket-watch/MESSAGES.ru.md ./usr/share/doc/morvasket-watch/README.md \
  ./usr/share/doc/morvasket-watch/README.ru.md ./usr/share/doc/morvasket-watch/copyright)
listing=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$listing" = "$expected" ] || fail "the package holds"$'\n'"$listing"$'\n'"and should hold"$'\n'"$expected"
[ "$(dpkg-deb -f "$deb" Package)" = morvasket-watch ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
[ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the package depends on: $(dpkg-deb -f "$deb" Depends)"

work=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-deb.XXXXXX")
watcher_pid=
cleanup() {
  [ -n "$watcher_pid" ] && kill -KILL "$watcher_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x"
program="$work/unpacked/usr/bin/morvasket-watch"
[ -x "$program" ] || fail "no program in the package"
if "$objdump" -h "$program" | grep -q '\.debug_'; then
  fail "the program is not stripped"
fi
"$sources/tests/guide/check-shipped-guides.sh" "$sources" "$work/unpacked/usr/share/doc/morvasket-watch" .md
"$program" --version | grep -qx "morvasket-watch ${name#morvasket-watch_}" || fail "--version"

# The capture, with the test-only short period.
mkdir "$work/games"
cp "$saves/podolinskye_782.GM1" "$work/games/AUTOSAVE.GM1"
"$program" --period-ms=200 --prefix Game "$work/games/AUTOSAVE.GM1" >"$work/out" 2>"$work/err" &
watcher_pid=$!
stored="$work/games/Game 325 [1].GM1"
for _ in $(seq 100); do
  grep -q '  Game 325 \[1\]\.GM1$' "$work/out" && break
  sleep 0.1
done
grep -q '  Game 325 \[1\]\.GM1$' "$work/out" || fail "no save stored; standard error: $(cat "$work/err")"
kill -TERM "$watcher_pid"
status=0
wait "$watcher_pid" || status=$?
watcher_pid=
[ "$status" = 0 ] || fail "exit status $status after SIGTERM"
cmp "$saves/podolinskye_782.GM1" "$stored" || fail "the stored save differs from the game's"
[ "$(ls "$work/games")" = "Game 325 [1].GM1" ] || fail "the save folder holds: $(ls "$work/games")"
[ "$(cat "$work/err")" = "morvasket-watch: capture ended: stopped by SIGTERM" ] ||
  fail "standard error: $(cat "$work/err")"
echo "$deb: unpacked with dpkg-deb -x, and its program stored a real save"
