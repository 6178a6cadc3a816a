#!/usr/bin/env bash
# Every relative link of the given Markdown files leads somewhere: the file or
# folder it names exists beside the linking file, and its #anchor is the anchor
# of a heading in the file it names (or in the linking file itself). Anchors
# are made as GitHub makes them: the heading's text in lower case, every
# character but letters, digits, blanks, "-" and "_" dropped, each blank made
# a "-"; Cyrillic letters are letters. A second heading of the same anchor
# gets "-1", a third "-2". Links with a scheme (https:, mailto:) are left
# alone, and so is whatever stands in code: code blocks and `code spans`.
# A shipped text may have Windows line ends and a UTF-8 byte order mark.
# Prints each link that leads nowhere, and fails if there is one.
#   check-links.sh <file.md>...
set -euo pipefail
# Lower case and the classes of letters for Cyrillic too, whatever the caller's locale.
export LC_ALL=C.UTF-8

# The file's lines as Markdown reads them, each prefixed "text<TAB>" or
# "code<TAB>": fenced blocks, and indented ones (four blanks after a blank
# line or another code line), are code.
classified() {
  sed '1s/^\xef\xbb\xbf//; s/\r$//' "$1" | awk '
    /^ *(```|~~~)/ { fenced = !fenced; print "code\t" $0; previous = "code"; next }
    fenced { print "code\t" $0; next }
    /^(    |\t)/ && (previous == "blank" || previous == "code") { print "code\t" $0; previous = "code"; next }
    /^[ \t]*$/ { print "blank\t" $0; previous = "blank"; next }
    { print "text\t" $0; previous = "text" }'
}

# The anchors of the file's headings, one a line.
anchors() {
  classified "$1" | sed -n 's/^text\t#\{1,6\} \+//p' |
    sed -E 's/ +#+ *$//; s/!?\[([^]]*)\]\([^)]*\)/\1/g; s/^ +| +$//g; s/.*/\L&/; s/[^[:alnum:] _-]//g; s/ /-/g' |
    awk '{ n = seen[$0]++; print n ? $0 "-" n : $0 }'
}

# The file's links as "line<TAB>target", code spans left out.
links() {
  classified "$1" | awk -F'\t' '
    { number++ }
    $1 == "text" {
      line = $2
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^)]*\)/)) {
        print number "\t" substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }'
}

# The anchors of each file that a link named, worked out once.
declare -A anchors_of
has_anchor() {
  [ -v "anchors_of[$1]" ] || anchors_of[$1]=$(anchors "$1")
  grep -qxF -- "$2" <<<"${anchors_of[$1]}"
}

broken=0 checked=0
for file in "$@"; do
  folder=$(dirname "$file")
  while IFS=$'\t' read -r number target; do
    [[ "$target" =~ ^[a-zA-Z][a-zA-Z0-9+.-]*: ]] && continue
    checked=$((checked + 1))
    path=${target%%#*}
    anchor=
    [[ "$target" == *'#'* ]] && anchor=${target#*#}
    linked=$file
    [ -n "$path" ] && linked=$folder/$path
    if [ ! -e "$linked" ]; then
      echo "$file:$number: the link $target names no file: $linked does not exist"
      broken=$((broken + 1))
    elif [ -n "$anchor" ] && { [ ! -f "$linked" ] || ! has_anchor "$linked" "$anchor"; }; then
      echo "$file:$number: the link $target names no heading of $linked"
      broken=$((broken + 1))
    fi
  done < <(links "$file")
done
if [ "$broken" -gt 0 ]; then
  echo "FAILED: $broken links lead nowhere" >&2
  exit 1
fi
echo "all $checked relative links of $# files lead to a file and a heading that exist"
