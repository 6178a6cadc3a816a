#!/usr/bin/env bash
# Checks that Windows programs import nothing that the minimum Windows version
# of the release lacks: every function each program imports, as objdump lists
# its import tables, must be in the table of imports with a first Windows
# version no later than the table's minimum. A function the table does not
# know fails too, until its first version has been looked up and added, and
# so does an import by ordinal or a delay-loaded import, which the check
# cannot read. Prints one line per program; every fault on a line of its own.
#   check-imports.sh <objdump> <table> <program>...
set -euo pipefail
objdump=$1 table=$2
shift 2
[ $# -gt 0 ] || { echo "usage: check-imports.sh <objdump> <table> <program>..." >&2; exit 2; }
[ -f "$table" ] || { echo "no table $table" >&2; exit 2; }

status=0
for program in "$@"; do
  listing=$("$objdump" -p "$program") || { echo "$program: objdump cannot read it" >&2; status=1; continue; }
  awk -v program="$(basename "$program")" -v table="$table" '
    # Versions "major.minor" compared as numbers, so that 10.0 comes after 6.3.
    function later(a, b,   x, y) {
      split(a, x, "."); split(b, y, ".")
      return x[1] + 0 > y[1] + 0 || (x[1] + 0 == y[1] + 0 && x[2] + 0 > y[2] + 0)
    }
    BEGIN {
      while ((getline line < table) > 0) {
        if (line ~ /^[ \t]*(#|$)/) continue
        split(line, f, /[ \t]+/)
        if (f[1] == "minimum") { minimum = f[2]; name = line; sub(/^minimum[ \t]+[^ \t]+[ \t]*/, "", name); continue }
        first[toupper(f[1]) "!" f[2]] = f[3]
      }
      if (minimum == "") { print table ": no minimum line" > "/dev/stderr"; exit 2 }
    }
    /Delay Import Directory/ && $1 == "Entry" {
      if ($3 !~ /^0+$/ || $4 !~ /^0+$/) { print program ": has delay-loaded imports, which this check cannot read"; faults++ }
    }
    /^The Import Tables/ { inImports = 1; next }
    /^The / && inImports { inImports = 0 }
    inImports && /DLL Name:/ { dll = $3; next }
    inImports && dll != "" && /^\t[0-9a-fA-F]+\t/ {
      member = $3
      if (member == "" || member ~ /^</) { print program ": imports from " dll " by ordinal"; faults++; next }
      imports++
      key = toupper(dll) "!" member
      if (!(key in first)) {
        print program ": " dll "!" member " is not in " table ": look up the first Windows version that has it and add it"
        faults++
      } else if (later(first[key], minimum)) {
        print program ": " dll "!" member " needs Windows " first[key] "; the minimum is " minimum " (" name ")"
        faults++
      }
    }
    END {
      if (faults > 0) exit 1
      if (imports == 0) { print program ": no imports found; is it a Windows program?"; exit 1 }
      print program ": all " imports " imports are in Windows " minimum " (" name ")"
    }
  ' <<<"$listing" || status=1
done
exit $status
