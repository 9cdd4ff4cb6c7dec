#!/usr/bin/env bash
# Runs each libFuzzer target for 60 s (FUZZ_SECONDS) on a copy of its seed corpus. A crash,
# assertion, leak or hang fails the script. The targets come from the build directory given as
# first argument (configured with -DKELVO_FUZZ=ON and coverage instrumentation, as .ci/run's
# clang build is); without one they are built with clang in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
dir=${1:-}
if [ -z "$dir" ]; then
    dir=build-fuzz
    # Coverage instrumentation for all code, so that the fuzzer sees into the firmware.
    CC=clang CXX=clang++ bash scripts/build.sh "$dir" -DKELVO_FUZZ=ON -DKELVO_SANITIZE=ON \
        -DKELVO_TESTS=OFF -DKELVO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link
fi
for fuzzer in scpi_parser recall usb_device usbip; do
    corpus="${dir}/corpus/${fuzzer}"
    mkdir -p "$corpus"
    cp -n "fuzz/corpus/${fuzzer}/"* "$corpus/" 2>/dev/null || true
    echo "== ${fuzzer}_fuzzer for ${seconds} s"
    "${dir}/fuzz/${fuzzer}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="${dir}/" "$corpus"
done
