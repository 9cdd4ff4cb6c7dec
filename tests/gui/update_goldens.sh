#!/usr/bin/env bash
# Makes the pictures of the failed golden tests of the widgets the new goldens, after a look at
# them:
#   bash tests/gui/update_goldens.sh [build directory]
# Runs the GuiGolden tests of that build (default build/), then copies every picture they wrote
# to <build>/tests/gui/actual/ into tests/gui/golden/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
actual="$build/tests/gui/actual"
rm -rf "$actual"
ctest --test-dir "$build" -R '^GuiGolden\.' >/dev/null || true
if ! compgen -G "$actual/*.png" >/dev/null; then
    echo "every golden matches"
    exit 0
fi
mkdir -p tests/gui/golden
for picture in "$actual"/*.png; do
    cp "$picture" tests/gui/golden/
    echo "updated tests/gui/golden/$(basename "$picture")"
done
