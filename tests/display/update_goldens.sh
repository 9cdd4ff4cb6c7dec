#!/usr/bin/env bash
# Makes the pictures of the failed golden tests the new goldens, after a look at them:
#   bash tests/display/update_goldens.sh [build directory]
# Runs the DisplayGolden tests of that build (default build/), then copies every picture they
# wrote to <build>/tests/display/actual/ into tests/display/golden/. The splash's golden is not
# among them: it comes from its generator (tools/gen_splash.py --png
# tests/display/golden/splash.png), independently of the firmware that must match it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
actual="$build/tests/display/actual"
rm -rf "$actual"
ctest --test-dir "$build" -R '^DisplayGolden\.' >/dev/null || true
if ! compgen -G "$actual/*.png" >/dev/null; then
    echo "every golden matches"
    exit 0
fi
for picture in "$actual"/*.png; do
    cp "$picture" tests/display/golden/
    echo "updated tests/display/golden/$(basename "$picture")"
done
