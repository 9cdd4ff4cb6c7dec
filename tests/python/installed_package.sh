#!/usr/bin/env bash
# The driver installed with pip into a fresh virtual environment, and its tests against kelvo-sim
# run there. The environment sees the distribution's packages (pyvisa, pyvisa-py, pymeasure):
# this machine reaches no package index. The package is copied first, so that the build leaves
# nothing in the source tree.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/python" "$work/package"
/usr/bin/python3 -m venv --system-site-packages "$work/env"
"$work/env/bin/pip" install --quiet --no-index --no-build-isolation "$work/package"
cd "$work"
KELVO_TEST_INSTALLED=1 "$work/env/bin/python" -m pytest -q -p no:cacheprovider \
    "$source_dir/tests/python/test_commands.py" "$source_dir/tests/python/test_driver.py"
