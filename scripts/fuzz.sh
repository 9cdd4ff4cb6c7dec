#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for 60 s (FUZZ_SECONDS)
# on a copy of its seed corpus. A crash, assertion, leak or hang fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
# Coverage instrumentation for all code, so that the fuzzer sees into the firmware.
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DKELVO_FUZZ=ON -DKELVO_SANITIZE=ON \
    -DKELVO_TESTS=OFF -DKELVO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link
for fuzzer in scpi_parser recall usb_device usbip; do
    corpus="build-fuzz/corpus/${fuzzer}"
    mkdir -p "$corpus"
    cp -n "fuzz/corpus/${fuzzer}/"* "$corpus/" 2>/dev/null || true
    echo "== ${fuzzer}_fuzzer for ${seconds} s"
    "build-fuzz/fuzz/${fuzzer}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 "$corpus"
done
