#!/usr/bin/env bash
# Makes the two release zips, morvasket-<version>-win64.zip and -win32.zip,
# and the Debian package of the Linux watcher, morvasket-watch_<version>_<arch>.deb:
# configures the win64, win32 and linux builds when they are not yet, builds
# the program with its companions (or the watcher) in each, checks that the two
# Windows programs import nothing that the minimum Windows lacks, packs each
# with CPack and prints the packages' paths. By default in the presets' own
# folders; other folders of the same presets can be given:
#   tools/package.sh [<win64 build folder> <win32 build folder> [<linux build folder>]]
set -euo pipefail
cd "$(dirname "$0")/.."

win64=${1:-build/win64}
win32=${2:-build/win32}
linux=${3:-build/linux}

zips=()
for build in "win64 $win64" "win32 $win32"; do
  read -r preset folder <<<"$build"
  [ -f "$folder/CMakeCache.txt" ] || cmake --preset "$preset" -B "$folder"
  cmake --build "$folder" -j "$(nproc)" --target morvasket
  objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$folder/CMakeCache.txt")
  tests/package/check-imports.sh "$objdump" tests/package/minimum-windows-imports.txt \
    "$folder/bin/morvasket.exe" "$folder/bin/asc2exe.tmp"
  output=$(cd "$folder" && cpack -G ZIP)
  echo "$output"
  zip=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output")
  [ -f "$zip" ] || { echo "No zip came out of CPack in $folder" >&2; exit 1; }
  zips+=("$zip")
done

[ -f "$linux/CMakeCache.txt" ] || cmake --preset linux -B "$linux"
cmake --build "$linux" -j "$(nproc)" --target morvasket-watch
output=$(cd "$linux" && cpack -G DEB)
echo "$output"
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output")
[ -f "$deb" ] || { echo "No Debian package came out of CPack in $linux" >&2; exit 1; }

echo "Release zips:"
printf '  %s\n' "${zips[@]}"
echo "Debian package of the Linux watcher:"
echo "  $deb"
