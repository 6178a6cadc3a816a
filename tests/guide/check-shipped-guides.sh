#!/usr/bin/env bash
# The guides a package ships, as a player finds them in its folder: the
# player's guide as README<ext> and the messages guide as MESSAGES<ext>, each
# with its Russian edition README.ru<ext> and MESSAGES.ru<ext>. Each is its
# source in docs/ word for word, but for its links to the other guides, which
# name them as the package does, and for the Windows line ends and the byte
# order mark a zip's texts may have; and every link of them leads to a file
# and a heading that lie beside it in the package.
#   check-shipped-guides.sh <sources folder> <package folder> <extension: .txt or .md>
set -euo pipefail
sources=$1 folder=$2 extension=$3
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

shipped_guides=("guide README" "guide.ru README.ru" "messages MESSAGES" "messages.ru MESSAGES.ru")
renames=()
for guide in "${shipped_guides[@]}"; do
  read -r source shipped <<<"$guide"
  source=${source//./\\.}.md
  renames+=(-e "s/\\]($source/]($shipped$extension/g" -e "s/\\[$source\\]/[$shipped$extension]/g")
done

shipped_files=()
for guide in "${shipped_guides[@]}"; do
  read -r source shipped <<<"$guide"
  file="$folder/$shipped$extension"
  [ -f "$file" ] || fail "no $shipped$extension in $folder"
  sed '1s/^\xef\xbb\xbf//; s/\r$//' "$file" | cmp -s - <(sed "${renames[@]}" "$sources/docs/$source.md") ||
    fail "$file is not docs/$source.md with its links to the other guides renamed"
  shipped_files+=("$file")
done
"$here/check-links.sh" "${shipped_files[@]}"
