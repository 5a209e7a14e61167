#!/usr/bin/env bash
# The update with large manifests (1,000, 10,000 and 50,000 bundles), each figure against its baseline
# measured in this same run:
#   - the longest frame of the comparison (manifest fetch to sizing) and of the commit (to the reloaded
#     manifest and path map) against the 8 ms frame budget;
#   - the comparison alone (read, decode and compare the published manifest) and its peak memory against
#     python3's json module reading and parsing the same manifest text;
#   - start to the first Lua line with 50,000 bundles stored against the same with 1,000, and the longest
#     frame on the way;
#   - the bytes on the wire for the manifest and the size list, as a client that takes gzip gets them,
#     against the files themselves.
#   bench/manifest/run.sh [BUILD_DIR] [FPS]
set -euo pipefail
BUILD=${1:-build/release}
FPS=${2:-60}
WORK=$(mktemp -d /tmp/zelua-manifest-bench.XXXXXX)
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
BENCH=$BUILD/bin/zelua_manifest_bench

ratio() { echo "$1 / $2" | bc -l; }
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# python3's json module on the same text: milliseconds to read and parse, peak RSS and its rise over the
# RSS before (KB).
python_json() {
  python3 - "$1" <<'PY'
import json, os, resource, sys, time
with open("/proc/self/statm") as f:
    before = int(f.read().split()[1]) * os.sysconf("SC_PAGESIZE") // 1024
t = time.perf_counter()
with open(sys.argv[1], "rb") as f:
    json.loads(f.read())
ms = (time.perf_counter() - t) * 1000
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print("%.3f %d %d" % (ms, peak, peak - before))
PY
}

serve() {
  "$BUILD/bin/zelua-serve" "$1" > "$2" &
  PIDS+=($!)
  for _ in $(seq 100); do grep -q "serving" "$2" 2>/dev/null && break; sleep 0.05; done
  PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$2" | head -1)
}

declare -A START_MS
for n in 1000 10000 50000; do
  w=$WORK/n$n
  "$BENCH" prepare "$w" "$n"
  serve "$w/server" "$w/serve.log"
  read -r compare_frame commit_frame rss_kb < <("$BENCH" run "$w" "127.0.0.1:$PORT" "$FPS")
  printf '%6d bundles: longest frame: comparison %.2f ms, commit and reload %.2f ms; frame/8 ms: %.2f, %.2f\n' \
    "$n" "$compare_frame" "$commit_frame" "$(ratio "$compare_frame" 8)" "$(ratio "$commit_frame" 8)"

  ours=() py=() ours_kb=0 py_kb=0 ours_rise=0 py_rise=0
  for _ in 1 2 3; do
    read -r ms kb rise < <("$BENCH" compare "$w"); ours+=("$ms"); ours_kb=$kb; ours_rise=$rise
    read -r ms kb rise < <(python_json "$w/manifest.json"); py+=("$ms"); py_kb=$kb; py_rise=$rise
  done
  o=$(median3 "${ours[@]}"); p=$(median3 "${py[@]}")
  printf '%6d bundles: comparison %.2f ms, python3 json read+parse %.2f ms, ratio %.2f (target <= 0.5)\n' \
    "$n" "$o" "$p" "$(ratio "$o" "$p")"
  # Ours holds the installed manifest as well, as the client does; the rise is what the work itself takes.
  printf '%6d bundles: peak RSS %.1f MB vs %.1f MB, ratio %.2f (target <= 1); rise over the RSS before %.1f MB vs %.1f MB, ratio %.2f\n' \
    "$n" "$(echo "$ours_kb / 1024" | bc -l)" "$(echo "$py_kb / 1024" | bc -l)" "$(ratio "$ours_kb" "$py_kb")" \
    "$(echo "$ours_rise / 1024" | bc -l)" "$(echo "$py_rise / 1024" | bc -l)" "$(ratio "$ours_rise" "$py_rise")"

  runs=() longest=0
  for _ in 1 2 3; do
    read -r ms frame < <("$BENCH" start "$w" "127.0.0.1:$PORT" "$FPS")
    runs+=("$ms")
    longest=$(printf '%s\n%s\n' "$longest" "$frame" | sort -g | tail -1)
  done
  START_MS[$n]=$(median3 "${runs[@]}")
  printf '%6d bundles: start to the first Lua line %.1f ms, longest frame on the way %.2f ms (everything the launch does)\n' \
    "$n" "${START_MS[$n]}" "$longest"

  for f in AssetBundles assetbundls_size.bytes; do
    plain=$(curl -s -o /dev/null -w '%{size_download}' "http://127.0.0.1:$PORT/AssetBundles/$f")
    wire=$(curl -s -o /dev/null -H 'Accept-Encoding: deflate, gzip' -w '%{size_download}' "http://127.0.0.1:$PORT/AssetBundles/$f")
    printf '%6d bundles: %s on the wire %d bytes of %d, ratio %.2f\n' "$n" "$f" "$wire" "$plain" "$(ratio "$wire" "$plain")"
  done
  kill "${PIDS[-1]}" 2>/dev/null || true
done
printf 'start to the first Lua line: 50,000 bundles %.1f ms, 1,000 bundles %.1f ms, ratio %.2f (target <= 1.3)\n' \
  "${START_MS[50000]}" "${START_MS[1000]}" "$(ratio "${START_MS[50000]}" "${START_MS[1000]}")"
