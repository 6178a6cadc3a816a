#!/usr/bin/env bash
# The watcher's static link refuses a program that calls into the C
# library's user database: linked with the watcher's own options, a probe
# that calls getpwnam fails to link and the linker names the function, while
# the same probe without that call links into a program with no interpreter.
#   static-link-test.sh <C++ compiler> <readelf> <link option>...
set -euo pipefail
cxx=$1 readelf=$2
shift 2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-static.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/probe.cpp" <<'PROBE'
#include <pwd.h>
#include <cstdio>
int main(int argc, char**) {
#ifdef ASK_USER_DATABASE
    if (const passwd* user = ::getpwnam("root")) std::puts(user->pw_dir);
#endif
    std::printf("%d\n", argc);
}
PROBE

"$cxx" -O2 "$@" "$work/probe.cpp" -o "$work/plain" 2>"$work/plain.err" ||
  fail "the probe without the user database does not link: $(cat "$work/plain.err")"
! "$readelf" -lW "$work/plain" | grep -q INTERP || fail "the plain probe names an interpreter"
[ "$("$work/plain")" = 1 ] || fail "the plain probe does not run"

if "$cxx" -O2 -DASK_USER_DATABASE "$@" "$work/probe.cpp" -o "$work/database" 2>"$work/database.err"; then
  fail "a program that calls getpwnam linked: $(cat "$work/database.err")"
fi
grep -q "getpwnam.*statically linked" "$work/database.err" ||
  fail "the link failed, but not on the user database: $(cat "$work/database.err")"
echo "the link with $* refuses getpwnam and makes a program with no interpreter"
