#!/usr/bin/env bash
# CPU time kelvo-sim --clock real spends over 10 s of idling in the main loop, in percent of one
# core: the run of 15.5 s less the run of 5.5 s (start-up and the 5 s splash), best of three.
# Usage: idle_cpu.sh [SIM [ARGS...]]; further arguments go to kelvo-sim. With IDLE_WATCH_URL set,
# curl reads that URL as a stream during each run (a page watching the front panel); its own CPU
# time is not counted.
set -euo pipefail
sim=${1:-build/Simulator/kelvo-sim}
shift || true
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT

cpu_seconds() {
    local best=""
    for _ in 1 2 3; do
        if [ -n "${IDLE_WATCH_URL:-}" ]; then
            (sleep 1 && curl -sN --max-time "$1" "$IDLE_WATCH_URL" >/dev/null 2>&1 || true) &
        fi
        /usr/bin/time -f "%U %S" -o "$state/time" "$sim" --clock real --run-for "$1" \
            --state-dir "$state" "${@:2}" >/dev/null 2>&1
        wait
        local t
        t=$(awk '{print $1 + $2}' "$state/time")
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    done
    echo "$best"
}

short=$(cpu_seconds 5.5 "$@")
long=$(cpu_seconds 15.5 "$@")
awk -v s="$short" -v l="$long" 'BEGIN { printf "idle CPU over 10 s: %.2f %% of one core\n", (l - s) * 10 }'
