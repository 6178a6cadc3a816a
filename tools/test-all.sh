#!/usr/bin/env bash
# Builds everything and runs every test:
#   native  - the portable core, the Linux watcher and their tests, with
#             AddressSanitizer and UBSan;
#   linux   - the watcher's release build and its Debian package, unpacked and
#             tested;
#   bench   - the benchmarks and figure tools, optimised (built, not timed here);
#   win32   - the i686 Windows build, compiled and linked only;
#   win64   - the x86-64 Windows build, its tests under Wine with Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)

cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

# The watcher's release build; its Debian package is made and tested here.
cmake --preset linux
cmake --build --preset linux -j "$jobs"
ctest --preset linux

cmake --preset bench
cmake --build --preset bench -j "$jobs"

cmake --preset win32
cmake --build --preset win32 -j "$jobs"

cmake --preset win64
cmake --build --preset win64 -j "$jobs"

# The release zips of both Windows builds and the watcher's Debian package.
tools/package.sh

# End the Wine processes of the tests' own prefixes, however the run ends:
# the main one, and the one without "MS Sans Serif" for the window's look.
export WINEPREFIX="$PWD/build/win64/wineprefix"
trap 'for prefix in "$WINEPREFIX" "$PWD/build/win64/wineprefix-without-font"; do
        WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
      done' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset win64
