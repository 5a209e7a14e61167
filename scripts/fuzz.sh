#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS (default 60) each, several at a time.
# Each target starts from a copy of its seed corpus; new inputs and any crash go to build/fuzz-runs/<target>/,
# a one-line summary per target (inputs run, crash or not) to build/fuzz-runs/summary.txt.
#   scripts/fuzz.sh [SECONDS]
# FUZZ_JOBS sets how many targets run at once (default: one per core). With FUZZ_KEEP=1 the inputs of a
# run that reach coverage its seeds do not are added to the seed folder, minimised (libFuzzer -merge=1),
# so that the next run and the replay in the test command start from the coverage reached.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
keep=${FUZZ_KEEP:-0}
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
bin=build/fuzz/bin
runs=build/fuzz-runs
mkdir -p "$runs"
: > "$runs/summary.txt"

run_one() {
    local target=$1 seeds=$2 out=$runs/$1
    rm -rf "$out"
    mkdir -p "$out/corpus"
    cp -r "$seeds"/. "$out/corpus/"
    local rc=0
    (cd "$out" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$OLDPWD/$bin/$target" -max_total_time="$seconds" -print_final_stats=1 corpus >log.txt 2>&1) || rc=$?
    local inputs
    inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$' || echo "?")
    if [ "$rc" -eq 0 ]; then
        echo "$target: $inputs inputs, no crash" >> "$runs/summary.txt"
        # Only inputs that reach coverage the seeds do not are added; the named seeds stay as they are.
        if [ "$keep" = 1 ] && ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 \
                "$OLDPWD/$bin/$target" -merge=1 "$OLDPWD/$seeds" corpus >merge.txt 2>&1); then
            echo "$target: minimising failed (see $out/merge.txt)" >> "$runs/summary.txt"
        fi
    else
        echo "$target: $inputs inputs, CRASH (see $out/log.txt and $out/crash-*)" >> "$runs/summary.txt"
    fi
}

pids=()
for cmake_file in fuzz/*/CMakeLists.txt; do
    dir=$(dirname "$cmake_file")
    for seeds in "$dir"/corpus/*/; do
        target=$(basename "$seeds")
        [ -x "$bin/$target" ] || { echo "$target: not built" >> "$runs/summary.txt"; continue; }
        run_one "$target" "$seeds" &
        pids+=($!)
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    done
done
wait "${pids[@]}"
sort "$runs/summary.txt"
! grep -q -e CRASH -e "not built" "$runs/summary.txt"
