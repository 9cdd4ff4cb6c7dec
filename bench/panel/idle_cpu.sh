#!/usr/bin/env bash
# Idle CPU of kelvo-sim without the front panel, with it and no page, and with a page watching
# (an event stream open, which samples the LED ten times a second).
set -euo pipefail
cd "$(dirname "$0")/../.."
sim=${1:-build/Simulator/kelvo-sim}
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "without --http:      $(bash bench/core/idle_cpu.sh "$sim")"
echo "--http, no page:     $(bash bench/core/idle_cpu.sh "$sim" --http "$port")"
echo "--http, page open:   $(IDLE_WATCH_URL="http://127.0.0.1:$port/api/events" \
                              bash bench/core/idle_cpu.sh "$sim" --http "$port")"
