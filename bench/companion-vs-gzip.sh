#!/usr/bin/env bash
# Times the gzip companion (native morvasket-gzip -dc) against the system's
# gzip -dc on every real save, both in the same run, alternating, several
# times each; prints the mean wall time per file and in total, and the ratio.
# Usage: bench/companion-vs-gzip.sh [bin folder of a Release build] [repetitions]
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build/bench/bin}
reps=${2:-20}
ours="$bin/morvasket-gzip"
saves=tests/fixtures/real-saves

[ -x "$ours" ] || { echo "no $ours: build the bench preset first" >&2; exit 1; }
command -v gzip >/dev/null || { echo "no gzip on the PATH" >&2; exit 1; }

# Wall time of one run in microseconds; the output goes nowhere, the status is
# not looked at (gzip fails on every save's wrong CRC-32 after writing it all).
micros() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    echo $(( (${end/./} - ${start/./}) ))
}

echo "morvasket-gzip: $(realpath "$ours")"
echo "gzip:           $(command -v gzip) ($(gzip --version | head -n 1))"
echo "repetitions:    $reps per file and program, alternating"
echo
printf '%-34s %10s %12s %12s %8s\n' "save" "unpacked" "ours ms" "gzip ms" "ratio"

# Start-up alone: both programs on empty input, which -f passes through.
sum_ours=0
sum_gzip=0
for ((i = 0; i < reps; i++)); do
    sum_ours=$((sum_ours + $(micros "$ours" -dcf /dev/null)))
    sum_gzip=$((sum_gzip + $(micros gzip -dcf /dev/null)))
done
awk -v o="$sum_ours" -v g="$sum_gzip" -v r="$reps" \
    'BEGIN { printf "%-34s %10d %12.2f %12.2f %8.2f\n", "(start-up only: empty input)", 0, o / r / 1000, g / r / 1000, o / g }'

total_ours=0
total_gzip=0
for save in "$saves"/*; do
    case "$save" in *.md) continue ;; esac
    # Both must write the same bytes before their times mean anything.
    if ! cmp -s <("$ours" -dc "$save" 2>/dev/null) <(gzip -dc "$save" 2>/dev/null); then
        echo "different output for $save" >&2
        exit 1
    fi
    unpacked=$("$ours" -dc "$save" 2>/dev/null | wc -c)
    sum_ours=0
    sum_gzip=0
    for ((i = 0; i < reps; i++)); do
        sum_ours=$((sum_ours + $(micros "$ours" -dc "$save")))
        sum_gzip=$((sum_gzip + $(micros gzip -dc "$save")))
    done
    total_ours=$((total_ours + sum_ours))
    total_gzip=$((total_gzip + sum_gzip))
    awk -v n="$(basename "$save")" -v u="$unpacked" -v o="$sum_ours" -v g="$sum_gzip" -v r="$reps" \
        'BEGIN { printf "%-34s %10d %12.2f %12.2f %8.2f\n", n, u, o / r / 1000, g / r / 1000, o / g }'
done
awk -v o="$total_ours" -v g="$total_gzip" -v r="$reps" \
    'BEGIN { printf "%-34s %10s %12.2f %12.2f %8.2f\n", "total (one pass over all saves)", "", o / r / 1000, g / r / 1000, o / g }'
echo
echo "ratio = ours / gzip: below 1 means the companion is faster."
