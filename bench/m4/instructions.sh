#!/usr/bin/env bash
# Instructions per SCPI line and per generation pass on the Cortex-M4: builds the firmware for
# its chip (scripts/target.sh) and runs the counting image on QEMU's mps2-an386 with one
# instruction per nanosecond of virtual time.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build-target}
bash scripts/target.sh --quiet "$dir"
qemu-system-arm -M mps2-an386 -nographic -monitor none -serial none -icount shift=0 \
    -semihosting-config enable=on,target=native -kernel "$dir/target/kelvo-m4-count.elf"
