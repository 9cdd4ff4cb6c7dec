#!/usr/bin/env bash
# Builds kelvo-sim and starts the simulated instrument with the front panel on
# http://127.0.0.1:8080/ and the USBTMC socket on 127.0.0.1:5025, unless the arguments name other
# ports (or --usbip, or --script); the arguments go to kelvo-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
args=("$@")
given() {
    local arg
    for arg in "${args[@]}"; do
        [[ $arg == "$1" || $arg == "$1="* ]] && return 0
    done
    return 1
}
if ! given --script; then
    given --http || args=(--http 8080 "${args[@]}")
    given --usbtmc-port || given --usbip || args=(--usbtmc-port 5025 "${args[@]}")
fi
exec build/Simulator/kelvo-sim "${args[@]}"
