#!/usr/bin/env bash
# The link check itself: it passes links that lead to a file and a heading
# the way GitHub makes anchors (punctuation dropped, Cyrillic kept, a second
# heading of one name "-1", a shipped text with Windows line ends and a byte
# order mark), leaves code and links with a scheme alone, and fails on each
# link that leads nowhere, naming it.
#   check-links-test.sh <check-links.sh>
set -euo pipefail
check=$1

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvasket-links.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs/pictures"
touch "$work/docs/pictures/window.png"
cat >"$work/docs/target.md" <<'EOF'
# The target

## The log, and what a Steam Deck cannot show

## Журнал и то, чего Steam Deck не может показать: «ёлка» — 2.05

## `gzip.exe` in the save folder

## Figures

## Figures
EOF
printf '\xef\xbb\xbf# Shipped guide\r\n\r\nSee [the top](#shipped-guide).\r\n' >"$work/docs/SHIPPED.txt"

# Each line a link that leads somewhere, or one the check must leave alone.
cat >"$work/docs/good.md" <<'EOF'
# Good links

## On Linux: morvasket-watch

See [the log](target.md#the-log-and-what-a-steam-deck-cannot-show),
[журнал](target.md#журнал-и-то-чего-steam-deck-не-может-показать-ёлка--205),
[gzip](target.md#gzipexe-in-the-save-folder), [the second](target.md#figures-1),
[the first](target.md#figures), [this](#on-linux-morvasket-watch), [a file](target.md),
[a folder](pictures), ![a picture](pictures/window.png), [shipped](SHIPPED.txt#shipped-guide),
[the web](https://example.org/nowhere.md#nothing), [mail](mailto:nobody@example.org).
A code span is no link: `[x](missing.md)`.

1. A list item whose continuation line
   links [the target](target.md#the-target).

    [indented code](missing-in-code.md)

```
[fenced code](missing-in-fence.md)
```
EOF
output=$("$check" "$work/docs/good.md" "$work/docs/target.md" "$work/docs/SHIPPED.txt" 2>&1) ||
  fail "links that lead somewhere were refused:"$'\n'"$output"

# Each case: a link that leads nowhere.
broken_links=(
  "missing.md"
  "pictures/missing.png"
  "target.md#no-such-heading"
  "#no-heading-here"
  "target.md#the-log,-and-what-a-steam-deck-cannot-show"
  "target.md#the-log-and-what-a-Steam-Deck-cannot-show"
  "target.md#журнал-и-то-чего-steam-deck-не-может-показать-елка--205"
  "target.md#figures-2"
  "pictures#window"
  "../docs/target.md#the-targets"
)
for link in "${broken_links[@]}"; do
  for form in "See [it]($link)." "Text that goes on
    with [it]($link), a paragraph's line that is no code." "| \`code\` | [it]($link) |"; do
    printf '# A guide\n\n%s\n' "$form" >"$work/docs/broken.md"
    status=0
    output=$("$check" "$work/docs/broken.md" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "the link $link in \"$form\" passed (status $status):"$'\n'"$output"
    grep -qF "the link $link names" <<<"$output" || fail "the failure does not name the link $link:"$'\n'"$output"
  done
done
echo "the link check passes the links that lead somewhere and fails each of ${#broken_links[@]} that leads nowhere"
