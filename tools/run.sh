#!/usr/bin/env bash
# Builds the 64-bit Windows program with its companions and starts it under
# Wine: in the Wine prefix that WINEPREFIX names when it is set, else in
# build/win64/wineprefix-run, a prefix of the build's own (made on first use,
# apart from the one the tests use). Needs a display (X11 or XWayland).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" = 0 ]; then
  tools/install-deps.sh
  # Wine's own fonts give the window its "MS Sans Serif"; without them Wine
  # takes the nearest font it has.
  if ! dpkg-query -W -f='${Status}' fonts-wine 2>/dev/null | grep -q "install ok installed"; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends fonts-wine
  fi
elif ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "Wine or MinGW-w64 is missing: run tools/run.sh once as root to install them." >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start tools/run.sh from a desktop session (or under xvfb-run)." >&2
  exit 1
fi

[ -f build/win64/CMakeCache.txt ] || cmake --preset win64
cmake --build --preset win64 --target morvasket morvasket-gzip morvasket_unpack_script

export WINEPREFIX="${WINEPREFIX:-$PWD/build/win64/wineprefix-run}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX (once; about 15 s)"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# Debian's Wine does not look in the folder its own fonts are installed in;
# fonts in the prefix's Fonts folder are found: "MS Sans Serif" for the
# window, Marlett for the title bar's buttons.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
for font in sserife.fon marlett.ttf; do
  if [ -f "/usr/share/wine/fonts/$font" ] && [ ! -f "$fonts/$font" ]; then
    mkdir -p "$fonts"
    cp "/usr/share/wine/fonts/$font" "$fonts/"
  fi
done

echo "Starting build/win64/bin/morvasket.exe in $WINEPREFIX"
exec wine build/win64/bin/morvasket.exe
