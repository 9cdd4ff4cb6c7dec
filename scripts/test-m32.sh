#!/usr/bin/env bash
# Builds the firmware and its in-process tests with the chip's type sizes (4-byte pointers and
# long, scripts/host-m32.cmake) into build-m32/ (or the directory given as first argument) and
# runs the tests; the heap budget is the chip's own there. Further arguments go to CMake
# (-DKELVO_BENCH=OFF leaves out the heap's benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-m32}
shift || true
bash scripts/build.sh "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/host-m32.cmake" \
    -DKELVO_WERROR=ON "$@"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
