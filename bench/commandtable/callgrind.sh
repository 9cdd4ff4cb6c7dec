#!/usr/bin/env bash
# Instructions per line of the command-table benchmark mix, counted by callgrind inside
# kelvo_bench_table_mixes only. Usage: bench/commandtable/callgrind.sh [build-dir] [mixes]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
mixes=${2:-200}
lines_per_mix=10
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=kelvo_bench_table_mixes \
    "$build/bench/commandtable/bench_commandtable" --callgrind-mixes="$mixes" >/dev/null 2>&1
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
# The warm-up mix is collected too.
lines=$(( (mixes + 1) * lines_per_mix ))
echo "instructions: $total for $lines lines"
echo "instructions per line: $(( total / lines ))"
