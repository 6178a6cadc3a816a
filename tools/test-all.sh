#!/usr/bin/env bash
# Builds everything and runs every test:
#   native  - the portable core, the Linux watcher and their tests, with
#             AddressSanitizer and UBSan;
#   linux   - the watcher's release build and its Debian package, unpacked and
#             tested;
#   bench   - the benchmarks and figure tools, optimised (built, not timed here);
#   win32   - the i686 Windows build, compiled and linked only;
#   win64   - the x86-64 Windows build, its tests under Wine with Xvfb.
#
# In the order that keeps both of a machine's processors busy: the x86-64
# Windows build first, then its tests under Wine, which mostly wait on the
# program, side by side in slots of their own while the other builds compile
# at a lower priority. The tests whose outcome hangs on how fast things run
# (the native ones, with the watcher's bursts, and the Windows tests labelled
# "alone") run last, with nothing of this run beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
# Slots for the tests under Wine: a display and Wine prefixes each.
slots=3

# End the Wine processes of the tests' prefixes, however the run ends.
end_wine() {
  local prefix
  for prefix in "$PWD"/build/win64/wineprefix*/; do
    [ -f "$prefix/system.reg" ] && WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
}
trap end_wine EXIT

cmake --preset win64
cmake --build --preset win64 -j "$jobs"

side_by_side_log=build/win64/side-by-side-tests.log
echo "The tests under Wine that run side by side have started; their output follows once the builds are done"
tools/with-test-displays.sh "$slots" ctest --preset win64 -j "$slots" -LE '^alone$' >"$side_by_side_log" 2>&1 &
side_by_side=$!

(
  # Below the tests under Wine: a build never keeps a test waiting.
  renice -n 19 -p "$BASHPID" >/dev/null
  cmake --preset native
  cmake --build --preset native -j "$jobs"
  # The watcher's release build; its Debian package is made and tested here.
  cmake --preset linux
  cmake --build --preset linux -j "$jobs"
  cmake --preset bench
  cmake --build --preset bench -j "$jobs"
  cmake --preset win32
  cmake --build --preset win32 -j "$jobs"
  # The release zips of both Windows builds and the watcher's Debian package.
  tools/package.sh
) &
builds=$!
if ! wait "$builds"; then
  kill "$side_by_side" 2>/dev/null || true
  wait "$side_by_side" 2>/dev/null || true
  exit 1
fi

status=0
wait "$side_by_side" || status=$?
cat "$side_by_side_log"
[ "$status" = 0 ] || exit "$status"

ctest --preset native -j "$jobs"
ctest --preset linux
tools/with-test-displays.sh 1 ctest --preset win64 -L '^alone$'
