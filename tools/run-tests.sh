#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest, then the unit and host
# tests again under sanitizers and a bounded fuzzing run. Safe to run again.
#
#   bash tools/run-tests.sh           the whole suite (what .ci/run calls)
#   bash tools/run-tests.sh --quick   format check, gcc build and the unit and host tests only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

quick=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        *) echo "usage: bash tools/run-tests.sh [--quick]" >&2; exit 2 ;;
    esac
done

bash tools/setup-deps.sh

# Lets ccache share objects between this checkout's build trees.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=1

jobs=$(nproc)
# Each stage's build and run time, printed at the end.
timings=()
stage_start=0
begin() { echo; echo "==== $1"; stage_start=$(date +%s); }
finish() { timings+=("$(printf '%-44s %5ds' "$1" $(($(date +%s) - stage_start)))"); }
run_start=$(date +%s)
print_times() {
    echo
    echo "==== stage times"
    printf '%s\n' "${timings[@]}"
    printf '%-44s %5ds\n' "total" $(($(date +%s) - run_start))
}
# Stage times are printed however the run ends, so a failing stage still shows where time went.
trap print_times EXIT

# Sanitizer stages print only failures and the summary, not a line per passing test.
quiet() { grep -vE '^ +Start +[0-9]+: |Passed +[0-9.]+ sec$' || true; }

# The editor tests need a display; a virtual one serves where there is none.
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1920x1080x24"); fi

# ---- formatting: the tree stays as the repository's .clang-format writes it ------------
begin "format check"
bash tools/check-format.sh
finish "format check"

# ---- gcc Release: everything, the whole suite ------------------------------------------
build=build
begin "gcc Release build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j"$jobs"
finish "gcc Release build"

begin "gcc Release tests"
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j"$jobs"
finish "gcc Release tests"

# ---- the folder-permission tests as an unprivileged user ---------------------------------
# Root ignores folder permissions, so run as root these tests skip; here they run as the
# user the setup script made, and a skip counts as a failure.
if [ "$(id -u)" -eq 0 ]; then
    begin "permission tests as an unprivileged user"
    permission_home=$(mktemp -d)
    # A copy of the test program, so a checkout the user cannot read (under /root) still works.
    cp "$build/tests/OstrelDelayTests" "$permission_home/"
    chown -R ostrel-tests "$permission_home"
    status=0
    setpriv --reuid=ostrel-tests --regid=ostrel-tests --clear-groups -- \
        env HOME="$permission_home" OSTREL_TEST_TMP="$permission_home" OSTREL_REQUIRE_FOLDER_PERMISSIONS=1 \
        xvfb-run -a -s "-screen 0 1920x1080x24" "$permission_home/OstrelDelayTests" \
        --gtest_filter='UserPresetStorage.*:EditorPresetWorkflowTest.*' --gtest_brief=1 || status=$?
    rm -rf "$permission_home"
    if [ "$status" -ne 0 ]; then exit "$status"; fi
    finish "permission tests as an unprivileged user"
fi

if ((quick)); then exit 0; fi

# ---- clang with AddressSanitizer and UndefinedBehaviorSanitizer --------------------------
# One tree serves the fuzzers and the unit and host tests.
fuzz=build-fuzz
begin "ASan+UBSan build"
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_FUZZ=ON \
    -DOSTREL_SANITIZERS=address,undefined -DOSTREL_BUILD_BENCH=OFF -DOSTREL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$fuzz" -j"$jobs" --target HostStateFuzzer PresetFileFuzzer OstrelDelayDspTests OstrelDelayAnalysisTests OstrelDelayTests
finish "ASan+UBSan build"

begin "ASan+UBSan tests"
# The LV2 check needs its lilv host, which this tree does not build; the gcc tree ran it.
ASAN_OPTIONS=detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "${run[@]}" ctest --test-dir "$fuzz" --output-on-failure -j"$jobs" -E '^Lv2Bundle$' 2>&1 | quiet
finish "ASan+UBSan tests"

# Bounded fuzzing of the host-state and preset-file readers.
fuzz_seconds=${OSTREL_FUZZ_SECONDS:-60}
begin "fuzzing (2 x ${fuzz_seconds}s)"
for fuzzer in HostStateFuzzer PresetFileFuzzer; do
    corpus="$fuzz/corpus/$fuzzer"
    mkdir -p "$corpus"
    echo "Fuzzing $fuzzer for ${fuzz_seconds}s"
    log="$fuzz/$fuzzer.log"
    status=0
    "$fuzz/tests/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$fuzz/$fuzzer-" \
        "$corpus" "tests/fuzz/corpus/$fuzzer" >"$log" 2>&1 || status=$?
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::new_units_added)|ERROR|SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then tail -n 60 "$log"; exit "$status"; fi
done
finish "fuzzing (2 x ${fuzz_seconds}s)"

# ---- clang with ThreadSanitizer: the tests that run threads ------------------------------
tsan=build-tsan
begin "TSan build"
CC=clang CXX=clang++ cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSTREL_SANITIZERS=thread -DOSTREL_BUILD_BENCH=OFF -DOSTREL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$tsan" -j"$jobs" --target OstrelDelayTests
finish "TSan build"

begin "TSan tests"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp" \
    "${run[@]}" ctest --test-dir "$tsan" --output-on-failure -j"$jobs" \
    -R '^(HostStress|HostProgramChange|HostRestore|HostTempo|AudioThread|ProgramChange|OfflineProgramChange|EditorLifecycle|EditorTimer|ProcessorBlocks|Locale|Lv2Program)[A-Za-z]*\.' 2>&1 | quiet
finish "TSan tests"

# CPU and memory figures of the engine (printed, never asserted).
"$build/bench/OstrelDelayBench"
"${run[@]}" "$build/bench/OstrelDelayProgramNameBench"
