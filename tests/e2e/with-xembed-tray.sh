#!/bin/sh
# Runs a command with an XEMBED tray manager (wmdocker) on the X display, as a
# Linux desktop with a tray has one: Wine then docks the program's tray icon
# there instead of showing a tray window of its own. The tests it runs are
# told so (MORVASKET_E2E_TRAY=xembed) and check that the icon was docked. The
# tray manager goes when the command ends.
set -u
if ! command -v wmdocker >/dev/null 2>&1; then
  echo "with-xembed-tray.sh: wmdocker is missing; tools/install-deps.sh installs it" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "with-xembed-tray.sh: no X display" >&2
  exit 1
fi
wmdocker </dev/null >/dev/null 2>&1 &
tray=$!
trap 'kill "$tray" 2>/dev/null; wait "$tray" 2>/dev/null' EXIT
# It takes the display's tray selection at once; a second is ample.
sleep 1
if ! kill -0 "$tray" 2>/dev/null; then
  echo "with-xembed-tray.sh: wmdocker did not start" >&2
  exit 1
fi
MORVASKET_E2E_TRAY=xembed "$@"
status=$?
exit "$status"
