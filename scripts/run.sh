#!/usr/bin/env bash
# Builds kelvo-sim and starts the simulated instrument; arguments go to kelvo-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
exec build/Simulator/kelvo-sim "$@"
