#!/usr/bin/env bash
# Makes the two release zips, morvasket-<version>-win64.zip and -win32.zip,
# and the two packages of the Linux watcher, one static program in both: the
# Debian package morvasket-watch_<version>_<arch>.deb and the tarball
# morvasket-watch-<version>-linux-<machine>.tar.gz beside it. Configures the
# win64, win32 and linux builds when they are not yet, builds the program with
# its companions (or the watcher) in each, checks that the two Windows
# programs import nothing that the minimum Windows lacks and that the watcher
# has no interpreter and needs no shared library, packs each with CPack and
# prints the packages' paths. By default in the presets' own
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
readelf=$(sed -n 's/^CMAKE_READELF:FILEPATH=//p' "$linux/CMakeCache.txt")
if "$readelf" -lW "$linux/bin/morvasket-watch" | grep -q INTERP ||
   "$readelf" -dW "$linux/bin/morvasket-watch" | grep -q '(NEEDED)'; then
  echo "$linux/bin/morvasket-watch is not one static program: it names an interpreter or shared libraries" >&2
  exit 1
fi
linux_packages=()
for generator in DEB TGZ; do
  output=$(cd "$linux" && cpack -G "$generator")
  echo "$output"
  package=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$output")
  [ -f "$package" ] || { echo "No $generator package came out of CPack in $linux" >&2; exit 1; }
  linux_packages+=("$package")
done

echo "Release zips:"
printf '  %s\n' "${zips[@]}"
echo "Debian package and tarball of the Linux watcher:"
printf '  %s\n' "${linux_packages[@]}"
