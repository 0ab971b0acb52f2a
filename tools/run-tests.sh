#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"

# The editor tests need a display; a virtual one serves where there is none.
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1920x1080x24"); fi
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
