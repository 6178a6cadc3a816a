#!/usr/bin/env bash
# Builds everything and runs every test:
#   native  - the portable core, the Linux watcher and their tests, with
#             AddressSanitizer and UBSan;
#   linux   - the watcher's release build and its Debian package, unpacked and
#             tested;
#   bench   - the benchmarks and figure tools, optimised (built, not timed here);
#   win32   - the i686 Windows program, companions and tools, compiled and
#             linked only (their tests run in the x86-64 build);
#   win64   - the x86-64 Windows build, its tests under Wine with Xvfb.
#
# In the order that keeps a machine's processors busy. The x86-64 Windows
# build comes first; its tests under Wine, which mostly wait on the program,
# then run side by side, each with an X display and Wine prefixes of its own,
# while the other builds compile below them (nice) and the native tests run
# as soon as their build is there. The tests whose outcome hangs on how fast
# things run come last, with no build or other test beside them: the
# watcher's (label "watch") one at a time, beside the Windows tests labelled
# "alone", one at a time too.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each part says when it starts, in seconds since the run began.
part() { echo "== test-all at ${SECONDS} s: $*"; }
part "what is missing installed"
tools/install-deps.sh

jobs=$(nproc)
# Slots for the tests under Wine that run side by side.
slots=3
logs=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-test-all.XXXXXX")
background=()

# However the run ends: no test left running, and no Wine process left in the
# tests' prefixes.
end() {
  local prefix
  [ ${#background[@]} = 0 ] || kill "${background[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  for prefix in "$PWD"/build/win64/wineprefix*/; do
    [ -f "$prefix/system.reg" ] && WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
  rm -rf "$logs"
}
trap end EXIT

# Waits for a run started in the background, shows its output and stops this
# script when it failed.
finish() {
  local pid=$1 log=$2 status=0
  wait "$pid" || status=$?
  cat "$log"
  [ "$status" = 0 ] || { echo "$(basename "$log" .log) failed" >&2; exit "$status"; }
}

part "the x86-64 Windows build"
cmake --preset win64
cmake --build --preset win64 -j "$jobs"

part "the Windows tests side by side, in the background: their output follows once the builds are done"
tools/with-test-displays.sh "$slots" ctest --preset win64 -j "$slots" -LE '^alone$' \
  >"$logs/windows-tests-side-by-side.log" 2>&1 &
windows_tests=$!
background+=("$windows_tests")

part "the native build"
nice -n 19 cmake --preset native
nice -n 19 cmake --build --preset native -j "$jobs"
part "the native tests but the watcher's, in the background: their output follows once the builds are done"
ctest --preset native -j "$jobs" -LE '^watch$' >"$logs/native-tests.log" 2>&1 &
native_tests=$!
background+=("$native_tests")

# The watcher's release build; its Debian package is made and tested here.
part "the watcher's release build, the benchmarks, the i686 Windows build and the packages"
nice -n 19 cmake --preset linux
nice -n 19 cmake --build --preset linux -j "$jobs"
nice -n 19 cmake --preset bench
nice -n 19 cmake --build --preset bench -j "$jobs"
nice -n 19 cmake --preset win32
nice -n 19 cmake --build --preset win32 -j "$jobs"
# The release zips of both Windows builds and the watcher's Debian package.
nice -n 19 tools/package.sh

part "waiting for the tests in the background"
finish "$native_tests" "$logs/native-tests.log"
part "the native tests done; waiting for the Windows tests side by side"
finish "$windows_tests" "$logs/windows-tests-side-by-side.log"
background=()

# The tests that hang on speed, one of the watcher's beside one of the Windows
# program's at a time: each mostly waits on saves written in real time and
# keeps a third of the processors busy at the most, and they share no file,
# display or process.
part "the watcher's tests, one at a time, in the background beside the Windows tests that run alone"
ctest --preset native -j 1 -L '^watch$' >"$logs/watch-tests.log" 2>&1 &
watch_tests=$!
background+=("$watch_tests")
part "the Debian package's tests"
ctest --preset linux
part "the Windows tests that run alone"
tools/with-test-displays.sh 1 ctest --preset win64 -L '^alone$'
part "the Windows tests that run alone done; waiting for the watcher's tests"
finish "$watch_tests" "$logs/watch-tests.log"
background=()
part "all done"
