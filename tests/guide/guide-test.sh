#!/usr/bin/env bash
# Each Russian guide is its English twin in Russian, not a summary that drifts
# away from it. The guides are the front page README.md and every X.md in
# docs/, and each has its twin X.ru.md beside it (and each X.ru.md its English
# one). In each pair: each links the other at its top; every command and
# output block of the English stands unchanged in the Russian (the naming
# pattern of placeholders, a line starting with "<", is translated); and the
# Messages tables have the same rows in the same order, each Russian row
# giving, after its Russian text and a <br>, the English row's message exactly,
# so that a reader of either guide finds the message the program showed.
# Last, every relative link and #anchor of all the guides leads somewhere
# (check-links.sh).
#   guide-test.sh <sources folder>
set -euo pipefail
sources=$1
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cd "$sources"
english_guides=(README.md)
for guide in docs/*.md; do
  [[ "$guide" == *.ru.md ]] || english_guides+=("$guide")
done
for russian in README.ru.md docs/*.ru.md; do
  [ -f "$russian" ] || continue
  [ -f "${russian%.ru.md}.md" ] || fail "$russian has no English twin ${russian%.ru.md}.md"
done

code_lines() { grep -E '^ {4,}[^ <]' "$1" | sed -E 's/^ +//'; }

# The first cell of each row of the Messages table (the one whose header
# starts with "Message" or "Сообщение"); other tables are left out.
message_cells() {
  awk -F' \\| ' '/^\| (Message|Сообщение) \|/ { table = 1; next }
                 table && !/^\|/ { table = 0 }
                 table && /^\| `/ { sub(/^\| /, "", $1); print $1 }' "$1"
}

# One English guide and its Russian twin; prints how many message rows they have.
check_pair() {
  local english=$1 russian=$2
  local english_name russian_name
  english_name=$(basename "$english") russian_name=$(basename "$russian")
  grep -qxF "Русская версия: [$russian_name]($russian_name)" <(head -5 "$english") ||
    fail "$english does not link $russian_name at its top"
  grep -qxF "English version: [$english_name]($english_name)" <(head -5 "$russian") ||
    fail "$russian does not link $english_name at its top"

  local line
  while IFS= read -r line; do
    code_lines "$russian" | grep -qxF -- "$line" || fail "$russian lacks the command or output line: $line"
  done < <(code_lines "$english")

  local english_cells russian_cells rows=0 russian_rows=0
  english_cells=$(message_cells "$english")
  russian_cells=$(message_cells "$russian")
  [ -z "$english_cells" ] || rows=$(wc -l <<<"$english_cells")
  [ -z "$russian_cells" ] || russian_rows=$(wc -l <<<"$russian_cells")
  [ "$rows" = "$russian_rows" ] || fail "$english has $rows message rows and $russian $russian_rows"
  local row=0 cell russian_cell russian_text
  while [ "$rows" -gt 0 ] && IFS= read -r cell <&3 && IFS= read -r russian_cell <&4; do
    row=$((row + 1))
    [[ "$russian_cell" == *'<br>'* ]] || fail "message row $row of $russian has no <br> before the English text"
    russian_text=${russian_cell%%<br>*}
    # Every Cyrillic letter in UTF-8 starts with byte D0 or D1, whatever the locale.
    LC_ALL=C grep -q $'[\xd0\xd1]' <<<"$russian_text" || fail "message row $row of $russian does not start with Russian: $russian_text"
    [ "${russian_cell#*<br>}" = "$cell" ] ||
      fail "message row $row: $russian gives"$'\n'"${russian_cell#*<br>}"$'\n'"where $english has"$'\n'"$cell"
  done 3<<<"$english_cells" 4<<<"$russian_cells"
  echo "$rows"
}

all_rows=0
guides=()
for english in "${english_guides[@]}"; do
  russian=${english%.md}.ru.md
  [ -f "$russian" ] || fail "$english has no Russian twin $russian"
  rows=$(check_pair "$english" "$russian")
  echo "$russian: in step with $english, $rows message rows"
  all_rows=$((all_rows + rows))
  guides+=("$english" "$russian")
done
[ "$all_rows" -gt 0 ] || fail "no message rows in any guide"

"$here/check-links.sh" "${guides[@]}"
