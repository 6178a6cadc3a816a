#!/usr/bin/env bash
# Runs a command with X displays of its own for the tests under Wine, one per
# slot in which a test runs (cmake/wine-slot.sh.in), each as xvfb-run gives
# one: Xvfb, 1280x1024 at 24 bits, no window manager. Their names go in
# MORVASKET_TEST_DISPLAYS, and DISPLAY names the first. The displays go when
# the command ends, however it ends; the command's status is this one's.
#   tools/with-test-displays.sh <number of displays> <command> [<argument>...]
set -euo pipefail
count=${1:?the number of displays}
shift
[ "$count" -ge 1 ] || { echo "with-test-displays.sh: at least one display" >&2; exit 2; }

servers=()
command=
numbers=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-displays.XXXXXX")
end() {
  [ -z "$command" ] || kill "$command" 2>/dev/null || true
  [ ${#servers[@]} = 0 ] || kill "${servers[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$numbers"
}
trap end EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

displays=()
for ((i = 1; i <= count; i++)); do
  # The server picks a free display number itself and tells it once it
  # takes connections.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numbers/$i" </dev/null >/dev/null 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    [ -s "$numbers/$i" ] && break
    kill -0 "${servers[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$numbers/$i" ] || { echo "with-test-displays.sh: Xvfb did not start" >&2; exit 1; }
  displays+=(":$(head -n 1 "$numbers/$i")")
done

export MORVASKET_TEST_DISPLAYS="${displays[*]}"
export DISPLAY="${displays[0]}"
# In the background, so that a signal to this script ends it at once.
"$@" &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
