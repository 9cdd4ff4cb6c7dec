#!/usr/bin/env bash
# Builds the firmware for its chip (Cortex-M4F, arm-none-eabi) into build-target/ (or the
# directory given as first argument) and prints its footprint: flash, static RAM, fonts and
# pictures, and the twenty largest symbols. With --quiet only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
quiet=false
if [ "${1:-}" = "--quiet" ]; then
    quiet=true
    shift
fi
dir=${1:-build-target}
bash scripts/setup.sh
# Quiet unless something fails, then the whole log.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { [ -f "$dir/CMakeCache.txt" ] ||
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/target/arm-none-eabi.cmake"; } \
    >"$log" 2>&1 || ! cmake --build "$dir" >>"$log" 2>&1; then
    cat "$log"
    exit 1
fi
$quiet || python3 target/footprint.py "$dir/target/kelvo-firmware.elf"
