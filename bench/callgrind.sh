#!/usr/bin/env bash
# Instructions per line of a benchmark mix of ten SCPI lines, counted by callgrind inside the
# benchmark's mix function only.
# Usage: bench/callgrind.sh scpi|commandtable [build-dir] [mixes]
#   scpi:         the parser on a sample command table whose observers do nothing
#   commandtable: the real command table with its observers, output off
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
scpi) binary=bench/scpi/scpi_parser_bench function=kelvo_bench_parse_mixes ;;
commandtable) binary=bench/commandtable/bench_commandtable function=kelvo_bench_table_mixes ;;
*) echo "usage: $0 scpi|commandtable [build-dir] [mixes]" >&2; exit 2 ;;
esac
build=${2:-build}
mixes=${3:-200}
lines_per_mix=10
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Warm-up mix first, then the measured ones; collection is toggled at the function's entry.
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$function" \
    "$build/$binary" --callgrind-mixes="$mixes" >/dev/null 2>&1
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
# The warm-up mix is collected too.
lines=$(( (mixes + 1) * lines_per_mix ))
echo "instructions: $total for $lines lines"
echo "instructions per line: $(( total / lines ))"
