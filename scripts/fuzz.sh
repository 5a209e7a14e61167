#!/usr/bin/env bash
# Builds the fuzz preset and runs the fuzz targets, or minimises their seed corpora.
#
#   scripts/fuzz.sh [-p PROCS] [-n RUNS] [-u TIME] [-r] [-t TARGET[:FORKS]]... [SECONDS]
#     Runs every target (or each -t TARGET, in that order) for SECONDS (default 60), or until it has run
#     RUNS inputs, at most PROCS fuzzing processes at once (default: the number of cores); a target starts
#     when enough of them are free. TARGET:FORKS runs that target with libFuzzer's -fork=FORKS, which
#     takes FORKS of the PROCS. Each run starts from a copy of the seed corpus (with -r: also from what
#     the last run of that target found); new inputs and any crash go to build/fuzz-runs/<target>/, a
#     one-line summary per target (inputs run, crash or not) to build/fuzz-runs/summary.txt.
#     With -u TIME (anything `date -d` reads, e.g. 09:40) no run goes on past TIME, however late it starts.
#     A long campaign: scripts/fuzz.sh -p 8 -n 10000000 -u 18:00 -t fuzz_prefs:4 36000
#
#   scripts/fuzz.sh -m [-t TARGET]...
#     Minimises: merges each seed corpus with what its last run found and replaces
#     fuzz/<folder>/corpus/<target> with the result: the named seeds, and of the inputs named by their
#     hash (what fuzzing found) only those that add coverage. libFuzzer's -set_cover_merge=1 is used (the
#     -merge=1 result reduced to a near-smallest covering set: about half the files for the same coverage).
#
# FUZZ_JOBS=N is the default of -p; FUZZ_KEEP=1 minimises (as -m) after the runs, for the targets run.
# Targets write their inputs to files; the scratch folder goes to /dev/shm when there is one, so a target
# whose product code syncs to disk measures the parser rather than the disk.
set -euo pipefail
cd "$(dirname "$0")/.."
procs=${FUZZ_JOBS:-$(nproc)}
resume=0
merge=0
runs_max=0
until=
declare -A wanted=()
order=()
while getopts "p:n:u:rmt:" opt; do
    case $opt in
        p) procs=$OPTARG ;;
        n) runs_max=$OPTARG ;;
        u) until=$(date -d "$OPTARG" +%s) ;;
        r) resume=1 ;;
        m) merge=1 ;;
        t) name=${OPTARG%%:*}; forks=1; [[ $OPTARG == *:* ]] && forks=${OPTARG#*:}; wanted[$name]=$forks; order+=("$name") ;;
        *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
bin=$PWD/build/fuzz/bin
runs=$PWD/build/fuzz-runs
mkdir -p "$runs"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# "<target> <seed folder>" for every target asked for, in the order asked.
declare -A seed_of=()
all=()
for seeds in fuzz/*/corpus/*/; do
    seeds=${seeds%/}
    seed_of[$(basename "$seeds")]=$seeds
    all+=("$(basename "$seeds")")
done
[ ${#order[@]} -gt 0 ] || order=("${all[@]}")
targets=()
for target in "${order[@]}"; do
    [ -n "${seed_of[$target]:-}" ] || { echo "$target: no seed corpus under fuzz/" >&2; exit 2; }
    targets+=("$target ${seed_of[$target]}")
done

minimise() {
    for entry in "${targets[@]}"; do
        read -r target seeds <<<"$entry"
        [ -x "$bin/$target" ] || { echo "$target: not built" >&2; exit 1; }
        found=$runs/$target/corpus
        [ -d "$found" ] || { echo "$target: no run to merge"; continue; }
        # Named seeds (made by the project's tools, or kept for a finding) stay as they are; inputs named
        # by their hash, as libFuzzer names what it finds, stay only while they add coverage.
        merged=$runs/$target/merged found_before=$runs/$target/hashed
        rm -rf "$merged" "$found_before"
        mkdir -p "$merged" "$found_before"
        for f in "$seeds"/*; do
            if [[ $(basename "$f") =~ ^[0-9a-f]{40}$ ]]; then cp "$f" "$found_before/"; else cp "$f" "$merged/"; fi
        done
        (cd "$runs/$target" && "$bin/$target" -set_cover_merge=1 "$merged" "$found_before" "$found" >merge.txt 2>&1) ||
            { echo "$target: merge failed, see $runs/$target/merge.txt" >&2; exit 1; }
        rm -rf "$seeds" "$found_before"
        mv "$merged" "$seeds"
        echo "$target: $(ls "$seeds" | wc -l) inputs, $(du -sb "$seeds" | cut -f1) bytes"
    done
}
if [ "$merge" -eq 1 ]; then
    minimise
    exit 0
fi

summary=$runs/summary.txt
: >"$summary"

run_one() {
    local target=$1 seeds=$2 forks=$3 out=$runs/$1
    if [ "$resume" -eq 1 ] && [ -d "$out/corpus" ]; then
        mv "$out/corpus" "$runs/.$target.corpus"
        rm -rf "$out"
        mkdir -p "$out"
        mv "$runs/.$target.corpus" "$out/corpus"
    else
        rm -rf "$out"
        mkdir -p "$out/corpus"
    fi
    cp -r "$seeds"/. "$out/corpus/"
    local rc=0 mode=() t0=$SECONDS time=$seconds
    if [ -n "$until" ] && [ $((until - $(date +%s))) -lt "$time" ]; then time=$((until - $(date +%s))); fi
    [ "$time" -gt 0 ] || { echo "$target: not run, past the end time" >>"$summary"; return; }
    [ "$forks" -gt 1 ] && mode=(-fork="$forks")
    [ "$runs_max" -gt 0 ] && mode+=(-runs="$runs_max")
    (cd "$out" && "$bin/$target" "${mode[@]}" -max_total_time="$time" -print_final_stats=1 corpus \
        >log.txt 2>&1) || rc=$?
    # A single process states its count; in fork mode the last status line carries the total of all jobs.
    local inputs
    if [ "$forks" -gt 1 ]; then
        inputs=$(grep -o '^#[0-9]*' "$out/log.txt" | tail -1 | tr -d '#')
    else
        inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$')
    fi
    [ -n "$inputs" ] || inputs="?"
    if [ "$rc" -eq 0 ]; then
        echo "$target: $inputs inputs in $((SECONDS - t0)) s, $forks process(es), no crash" >>"$summary"
    else
        echo "$target: $inputs inputs in $((SECONDS - t0)) s, CRASH (see $out/log.txt and $out/crash-*)" >>"$summary"
    fi
}

# Starts each run once enough of the PROCS are free.
declare -A slots=()
busy() {
    local n=0 pid
    for pid in "${!slots[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then n=$((n + slots[$pid])); else unset "slots[$pid]"; fi
    done
    echo "$n"
}
for entry in "${targets[@]}"; do
    read -r target seeds <<<"$entry"
    [ -x "$bin/$target" ] || { echo "$target: not built" >>"$summary"; continue; }
    forks=${wanted[$target]:-1}
    while [ $(($(busy) + forks)) -gt "$procs" ] && [ "$(busy)" -gt 0 ]; do sleep 1; done
    run_one "$target" "$seeds" "$forks" &
    slots[$!]=$forks
done
wait
# A target removes its scratch folder when it exits, but not when it is killed or is a fork worker.
for d in "${TMPDIR:-/tmp}"/zelua-fuzz-*; do
    if [ -d "$d" ] && ! kill -0 "${d##*-}" 2>/dev/null; then rm -rf "$d"; fi
done
sort "$summary"
if [ "${FUZZ_KEEP:-0}" = 1 ] && ! grep -q CRASH "$summary"; then minimise; fi
! grep -q -e CRASH -e "not built" "$summary"
