#!/usr/bin/env bash
# The Russian guide is the English guide in Russian, not a summary that drifts
# away from it: each links the other at its top; every command and output
# block of README.md stands unchanged in README.ru.md (the naming pattern of
# placeholders, a line starting with "<", is translated); and the Messages
# tables have the same rows in the same order, each Russian row giving, after
# its Russian text and a <br>, the English row's message exactly, so that a
# reader of either guide finds the message the program showed.
#   guide-test.sh <README.md> <README.ru.md>
set -euo pipefail
english=$1 russian=$2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

grep -qxF 'Русская версия: [README.ru.md](README.ru.md)' <(head -5 "$english") ||
  fail "README.md does not link README.ru.md at its top"
grep -qxF 'English version: [README.md](README.md)' <(head -5 "$russian") ||
  fail "README.ru.md does not link README.md at its top"

code_lines() { grep -E '^ {4,}[^ <]' "$1" | sed -E 's/^ +//'; }
while IFS= read -r line; do
  code_lines "$russian" | grep -qxF -- "$line" || fail "README.ru.md lacks the command or output line: $line"
done < <(code_lines "$english")

# The first cell of each row of the Messages table (the one whose header
# starts with "Message" or "Сообщение"); other tables are left out.
message_cells() {
  awk -F' \\| ' '/^\| (Message|Сообщение) \|/ { table = 1; next }
                 table && !/^\|/ { table = 0 }
                 table && /^\| `/ { sub(/^\| /, "", $1); print $1 }' "$1"
}
english_cells=$(message_cells "$english")
russian_cells=$(message_cells "$russian")
[ -n "$english_cells" ] || fail "no message rows in README.md"
rows=$(wc -l <<<"$english_cells")
[ "$rows" = "$(wc -l <<<"$russian_cells")" ] ||
  fail "README.md has $rows message rows and README.ru.md $(wc -l <<<"$russian_cells")"
row=0
while IFS= read -r cell <&3 && IFS= read -r russian_cell <&4; do
  row=$((row + 1))
  [[ "$russian_cell" == *'<br>'* ]] || fail "message row $row of README.ru.md has no <br> before the English text"
  russian_text=${russian_cell%%<br>*}
  # Every Cyrillic letter in UTF-8 starts with byte D0 or D1, whatever the locale.
  LC_ALL=C grep -q $'[\xd0\xd1]' <<<"$russian_text" || fail "message row $row of README.ru.md does not start with Russian: $russian_text"
  [ "${russian_cell#*<br>}" = "$cell" ] ||
    fail "message row $row: README.ru.md gives"$'\n'"${russian_cell#*<br>}"$'\n'"where README.md has"$'\n'"$cell"
done 3<<<"$english_cells" 4<<<"$russian_cells"
echo "README.ru.md: $rows message rows and every command of README.md in step with it"
