#!/usr/bin/env bash
# The front panel in Debian's Chromium, driven by Playwright (playwright-core from npm, installed
# here from package-lock.json; it downloads no browser).
# Usage: run.sh PATH-TO-KELVO-SIM [TEST-FILE (default frontpanel.test.mjs)]
set -euo pipefail
cd "$(dirname "$0")"
export KELVO_SIM=${1:?usage: run.sh PATH-TO-KELVO-SIM}
export CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$CHROMIUM" ] || ! command -v npm >/dev/null; then
    echo "chromium and npm are needed: bash scripts/setup.sh installs them" >&2
    exit 1
fi
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.lock-copy; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.lock-copy
fi
exec node --test "${2:-frontpanel.test.mjs}"
