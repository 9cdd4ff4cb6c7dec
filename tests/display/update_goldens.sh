#!/usr/bin/env bash
# Makes the pictures of the failed golden tests the new goldens, after a look at them:
#   bash tests/display/update_goldens.sh [build directory]
# Runs the golden tests of that build (default build/): DisplayGolden for tests/display,
# GuiGolden for tests/gui, EditorGolden for tests/editors and ScreensGolden for tests/screens.
# Every picture they wrote to <build>/tests/<suite>/actual/ is copied into tests/<suite>/golden/.
# The splash's golden is not among them: it comes from its generator (tools/gen_splash.py --png
# tests/display/golden/splash.png), independently of the firmware that must match it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
updated=0
for entry in display:DisplayGolden gui:GuiGolden editors:EditorGolden screens:ScreensGolden; do
    suite=${entry%%:*}
    actual="$build/tests/$suite/actual"
    rm -rf "$actual"
    ctest --test-dir "$build" -R "^${entry#*:}\." >/dev/null || true
    compgen -G "$actual/*.png" >/dev/null || continue
    mkdir -p "tests/$suite/golden"
    for picture in "$actual"/*.png; do
        cp "$picture" "tests/$suite/golden/"
        echo "updated tests/$suite/golden/$(basename "$picture")"
        updated=1
    done
done
if [ "$updated" = 0 ]; then
    echo "every golden matches"
fi
