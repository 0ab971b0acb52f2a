#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh

# Lets ccache share objects between this checkout's build trees.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=1

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"

# The editor tests need a display; a virtual one serves where there is none.
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1920x1080x24"); fi
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# Bounded fuzzing of the host-state and preset-file readers, built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz_seconds=${OSTREL_FUZZ_SECONDS:-60}
fuzz=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_FUZZ=ON \
    -DOSTREL_SANITIZERS=address,undefined -DOSTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target HostStateFuzzer PresetFileFuzzer
for fuzzer in HostStateFuzzer PresetFileFuzzer; do
    corpus="$fuzz/corpus/$fuzzer"
    mkdir -p "$corpus"
    echo "Fuzzing $fuzzer for ${fuzz_seconds}s"
    log="$fuzz/$fuzzer.log"
    status=0
    "$fuzz/tests/$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 -print_final_stats=1 \
        "$corpus" "tests/fuzz/corpus/$fuzzer" >"$log" 2>&1 || status=$?
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::new_units_added)|ERROR|SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then tail -n 60 "$log"; exit "$status"; fi
done

# CPU and memory figures of the engine (printed, never asserted).
"$build/bench/OstrelDelayBench"
