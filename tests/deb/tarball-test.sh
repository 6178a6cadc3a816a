#!/usr/bin/env bash
# The watcher's tarball end to end: CPack makes it and the Debian package
# fresh from this build, and the program unpacked from the tarball is run as
# a player would run it. One case per run:
#   contents     the tarball holds exactly the program, the guides README.md,
#                README.ru.md, MESSAGES.md and MESSAGES.ru.md, and LICENSE in
#                one top folder; its program and guides are the Debian
#                package's, byte for byte, the guides word for word those of
#                the sources, their links leading to what lies beside them;
#                and the program has no interpreter and needs no shared library
#   empty-root   in a root that holds nothing but the program and a save
#                folder (no C library, no /dev, no /proc), it captures a real
#                save, and --find, without HOME, finds the save through the
#                home that the root's own /etc/passwd names, and the saves in
#                the prefixes that Lutris's YAML and Heroic's JSON name there
#   steam        as a launch wrapper under what Steam gives a game: a bogus
#                LD_PRELOAD and LD_LIBRARY_PATH, PATH=/usr/bin:/bin, no HOME,
#                standard output closed; it captures a real save and ends
#                with the game's status
#   tarball-test.sh <build folder> <version> <real saves folder> <readelf> <case>
set -euo pipefail
build=$(cd "$1" && pwd) version=$2 saves=$3 readelf=$4 case=$5
sources=$(cd "$(dirname "$0")/../.." && pwd)
save=podolinskye_782.GM1 stored="Game 325 [1].GM1"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-tarball.XXXXXX")
watcher_pid=
cleanup() {
  [ -n "$watcher_pid" ] && kill -KILL "$watcher_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G TGZ >"$work/cpack.log") || fail "cpack -G TGZ: $(cat "$work/cpack.log")"
top=morvasket-watch-$version-linux-$(uname -m)
tarball="$build/package/$top.tar.gz"
[ -f "$tarball" ] || fail "no $tarball"
mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" || fail "tar -xzf $tarball"
program="$work/unpacked/$top/morvasket-watch"
[ -x "$program" ] || fail "no program in the tarball"

# Waits until the file exists, up to 20 s.
wait_for() {
  for _ in $(seq 200); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

case $case in
contents)
  expected=$(printf '%s\n' "$top/LICENSE" "$top/MESSAGES.md" "$top/MESSAGES.ru.md" "$top/README.md" "$top/README.ru.md" \
    "$top/morvasket-watch")
  listing=$(tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort)
  [ "$listing" = "$expected" ] || fail "the tarball holds"$'\n'"$listing"$'\n'"and should hold"$'\n'"$expected"
  (cd "$build" && cpack -G DEB >"$work/cpack.log") || fail "cpack -G DEB: $(cat "$work/cpack.log")"
  deb="$build/package/morvasket-watch_${version}_$(dpkg --print-architecture).deb"
  dpkg-deb -x "$deb" "$work/deb" || fail "dpkg-deb -x $deb"
  cmp "$program" "$work/deb/usr/bin/morvasket-watch" || fail "the tarball's program is not the Debian package's"
  for guide in README.md README.ru.md MESSAGES.md MESSAGES.ru.md; do
    cmp "$work/unpacked/$top/$guide" "$work/deb/usr/share/doc/morvasket-watch/$guide" || fail "$guide"
  done
  "$sources/tests/guide/check-shipped-guides.sh" "$sources" "$work/unpacked/$top" .md
  cmp "$work/unpacked/$top/LICENSE" "$work/deb/usr/share/doc/morvasket-watch/copyright" || fail "LICENSE"
  headers=$("$readelf" -lW "$program") || fail "readelf -l"
  ! grep -q 'INTERP' <<<"$headers" || fail "the program names an interpreter:"$'\n'"$headers"
  dynamic=$("$readelf" -dW "$program") || fail "readelf -d"
  ! grep -q '(NEEDED)' <<<"$dynamic" || fail "the program needs shared libraries:"$'\n'"$dynamic"
  "$program" --version | grep -qx "morvasket-watch $version" || fail "--version"
  echo "$tarball: the Debian package's program, no interpreter, no shared library; $(stat -c %s "$program") bytes"
  ;;

empty-root)
  root="$work/root"
  mkdir -p "$root/games" "$root/etc" "$root/home/player/.wine/drive_c/Heroes 3/Games"
  cp "$program" "$root/morvasket-watch"
  echo "player:x:0:0:Player:/home/player:/bin/sh" >"$root/etc/passwd"
  cp "$saves/$save" "$root/home/player/.wine/drive_c/Heroes 3/Games/AUTOSAVE.GM1"
  # The launchers' files, read by the YAML and JSON libraries inside the
  # program; Heroic's path written with a JSON escape ("\u00e9" for "é").
  mkdir -p "$root/home/player/.config/lutris/games" "$root/home/player/.config/heroic/GamesConfig" \
    "$root/prefixes/lutris/drive_c/H3/Games" "$root/prefixes/Héros/drive_c/H3/Games"
  printf 'game:\n  prefix: "/prefixes/lutris"\n' >"$root/home/player/.config/lutris/games/h3.yml"
  printf '{"h3": {"winePrefix": "/prefixes/H\\u00e9ros"}}' >"$root/home/player/.config/heroic/GamesConfig/h3.json"
  cp "$saves/$save" "$root/prefixes/lutris/drive_c/H3/Games/AUTOSAVE.GM1"
  cp "$saves/$save" "$root/prefixes/Héros/drive_c/H3/Games/AUTOSAVE.GM1"
  # A user namespace of one's own where the system allows it (no root
  # needed); else plain chroot, which needs root (a CI container).
  # Both by their full paths: they run with an empty environment.
  chroot=$(PATH=$PATH:/usr/sbin:/sbin command -v chroot) || fail "no chroot"
  if unshare -r true 2>/dev/null; then
    enter=("$(command -v unshare)" -r "$chroot" "$root")
  elif [ "$(id -u)" = 0 ]; then
    enter=("$chroot" "$root")
  else
    echo "neither unshare -r nor root: cannot enter an empty root" >&2
    exit 77
  fi
  echo "entering the empty root with: ${enter[*]}"

  found=$(env -i "${enter[@]}" /morvasket-watch --find 2>"$work/find.err") ||
    fail "--find in the empty root: $(cat "$work/find.err")"
  grep -qx '.*  /home/player/.wine/drive_c/Heroes 3/Games/AUTOSAVE.GM1' <<<"$found" ||
    fail "--find without HOME did not find the save under /etc/passwd's home:"$'\n'"$found"
  for prefix in /prefixes/lutris /prefixes/Héros; do
    grep -qF "  $prefix/drive_c/H3/Games/AUTOSAVE.GM1" <<<"$found" ||
      fail "--find did not find the save in $prefix that a launcher's file names:"$'\n'"$found"
  done

  cp "$saves/$save" "$root/games/AUTOSAVE.GM1"
  env -i "${enter[@]}" /morvasket-watch --period-ms=200 --prefix Game /games/AUTOSAVE.GM1 \
    >"$work/out" 2>"$work/err" &
  watcher_pid=$!
  wait_for "$root/games/$stored" || fail "no save stored in the empty root; standard error: $(cat "$work/err")"
  sleep 0.3
  grep -qF "  $stored" "$work/out" || fail "no line for the stored save: $(cat "$work/out")"
  kill -TERM "$watcher_pid"
  status=0
  wait "$watcher_pid" || status=$?
  watcher_pid=
  [ "$status" = 0 ] || fail "exit status $status after SIGTERM; standard error: $(cat "$work/err")"
  cmp "$saves/$save" "$root/games/$stored" || fail "the stored save differs from the game's"
  [ "$(ls "$root/games")" = "$stored" ] || fail "the save folder holds: $(ls "$root/games")"
  [ "$(cat "$work/err")" = "morvasket-watch: capture ended: stopped by SIGTERM" ] ||
    fail "standard error: $(cat "$work/err")"
  echo "stored a real save inside an empty root (${enter[*]})"
  ;;

steam)
  games="$work/steamapps/compatdata/297000/pfx/drive_c/Games"
  mkdir -p "$games" "$work/bogus/lib"
  # What a dynamic watcher would load in place of its own libraries. (Not
  # the C library, which the game's stand-in, a dynamic /bin/sh, needs.)
  for library in libstdc++.so.6 libgcc_s.so.1 libz.so.1; do
    echo "not a library" >"$work/bogus/lib/$library"
  done
  echo "not a library either" >"$work/bogus/gameoverlayrenderer.so"
  # The game's stand-in: writes a real save over the autosave, waits until
  # it is stored, and ends with a status of its own.
  cat >"$work/game.sh" <<'GAME'
readlink "/proc/$PPID/fd/1" >"$RESULTS/watcher-stdout"
cp "$SAVE" "$GAMES/AUTOSAVE.GM1"
i=0
while [ ! -e "$GAMES/$STORED" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
exit 5
GAME
  status=0
  env -i PATH=/usr/bin:/bin LD_PRELOAD="$work/bogus/gameoverlayrenderer.so" \
    LD_LIBRARY_PATH="$work/bogus/lib:/nonexistent/steam-runtime/lib" SteamAppId=297000 \
    RESULTS="$work" SAVE="$saves/$save" GAMES="$games" STORED="$stored" \
    "$program" --period-ms=200 --prefix Game "$games/AUTOSAVE.GM1" -- /bin/sh "$work/game.sh" \
    >&- 2>"$work/err" || status=$?
  [ "$status" = 5 ] || fail "exit status $status, not the game's 5; standard error: $(cat "$work/err")"
  cmp "$saves/$save" "$games/$stored" || fail "the stored save differs from the game's"
  [ "$(ls "$games")" = "$stored" ] || fail "the save folder holds: $(ls "$games")"
  # Standard output closed: held open on /dev/null, so that no file the
  # watcher opened took its number.
  [ "$(cat "$work/watcher-stdout")" = /dev/null ] ||
    fail "the watcher's descriptor 1 was $(cat "$work/watcher-stdout"), not /dev/null"
  grep -v 'cannot be preloaded' "$work/err" >"$work/own-err" || true
  [ "$(cat "$work/own-err")" = "morvasket-watch: capture ended: the game ended with status 5" ] ||
    fail "standard error: $(cat "$work/own-err")"
  echo "stored a real save as a launch wrapper under a Steam-like environment"
  ;;

*)
  fail "unknown case $case"
  ;;
esac
