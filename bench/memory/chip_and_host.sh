#!/usr/bin/env bash
# The firmware's heap step by step in the chip's bytes beside the host's: bench_memory of the
# build with the chip's sizes (build-m32, scripts/test-m32.sh) and of the 64-bit build (build),
# or of the build directories given.
set -euo pipefail
cd "$(dirname "$0")/../.."
chip=$("${1:-build-m32}/bench/memory/bench_memory") || true
host=$("${2:-build}/bench/memory/bench_memory") || true
python3 - "$chip" "$host" <<'PY'
import re
import sys

ROW = re.compile(r"^(.*\S)\s+(\d+)\s+(\d+)$")
chip, host = (text.splitlines() for text in sys.argv[1:])
print(f"{'step':60} {'chip peak':>10} {'in use':>8} {'host peak':>10} {'in use':>8}")
for c, h in zip(chip, host):
    cm, hm = ROW.match(c), ROW.match(h)
    if cm and hm:
        print(f"{cm[1]:60} {cm[2]:>10} {cm[3]:>8} {hm[2]:>10} {hm[3]:>8}")
    elif c.startswith(("budget", "  errors")):
        print(f"chip: {c}\nhost: {h}")
PY
