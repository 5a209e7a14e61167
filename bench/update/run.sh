#!/usr/bin/env bash
# The hot update's download of a 300-bundle, ~60 MB update served by zelua-serve on loopback, against
# curl fetching the same files five at a time and against the frame-quantised limit of five requests
# per frame; then the same through a proxy that holds each answer 30 ms and 80 ms; then the peak memory
# of an update of one 60 MB bundle against the same launch with nothing to update. Every figure and
# ratio printed is measured in this one run.
#   bench/update/run.sh [BUILD_DIR] [FPS]
set -euo pipefail
BUILD=${1:-build/release}
FPS=${2:-60}
BUNDLES=300
KB=200
WORK=$(mktemp -d /tmp/zelua-update-bench.XXXXXX)
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT

# Starts zelua-serve on TREE; sets PORT.
serve() {
  "$BUILD/bin/zelua-serve" "$1" > "$2" &
  PIDS+=($!)
  for _ in $(seq 100); do grep -q "serving" "$2" 2>/dev/null && break; sleep 0.05; done
  PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$2" | head -1)
}

# Starts the delaying proxy in front of port $1 with delay $2 ms; sets PROXY_PORT.
proxy() {
  "$BUILD/bin/zelua_delay_proxy" "127.0.0.1:$1" "$2" > "$WORK/proxy-$2.log" &
  PIDS+=($!)
  for _ in $(seq 100); do grep -q "proxy on" "$WORK/proxy-$2.log" 2>/dev/null && break; sleep 0.05; done
  PROXY_PORT=$(sed -n 's/proxy on 127\.0\.0\.1:\([0-9]*\)/\1/p' "$WORK/proxy-$2.log")
}

# curl fetching the changed bundles from port $1, five at a time; prints the seconds.
curl_time() {
  : > "$WORK/curl.cfg"
  rm -rf "$WORK/curl" && mkdir -p "$WORK/curl"
  local i=0
  while read -r name; do
    echo "url = \"http://127.0.0.1:$1/AssetBundles/$name\"" >> "$WORK/curl.cfg"
    echo "output = \"$WORK/curl/$i\"" >> "$WORK/curl.cfg"
    i=$((i + 1))
  done < "$WORK/w/urls.txt"
  local start
  start=$(date +%s.%N)
  curl --parallel --parallel-max 5 -s --no-progress-meter -K "$WORK/curl.cfg"
  echo "$(date +%s.%N) - $start" | bc -l
}

ratio() { echo "$1 / $2" | bc -l; }

"$BUILD/bin/zelua_update_bench" prepare "$WORK/w" "$BUNDLES" "$KB"
serve "$WORK/w/server" "$WORK/serve.log"
COUNT=$(wc -l < "$WORK/w/urls.txt")
limit_s=$(echo "$COUNT / 5 / $FPS" | bc -l)
printf 'bundles: %d, limit of 5 requests per frame at %d fps: %.3f s\n' "$COUNT" "$FPS" "$limit_s"

for delay in 0 30 80; do
  if [ "$delay" = 0 ]; then target=$PORT; else proxy "$PORT" "$delay"; target=$PROXY_PORT; fi
  curl_s=$(curl_time "$target")
  read -r upd_s frames _ < <("$BUILD/bin/zelua_update_bench" run "$WORK/w" "127.0.0.1:$target" "$FPS")
  printf 'delay %2d ms: curl %.3f s, updater %.3f s (%d frames), updater/curl %.2f, updater/frame limit %.2f\n' \
    "$delay" "$curl_s" "$upd_s" "$frames" "$(ratio "$upd_s" "$curl_s")" "$(ratio "$upd_s" "$limit_s")"
done

# Memory: one bundle of 60 MB.
"$BUILD/bin/zelua_update_bench" prepare "$WORK/m" 1 61440 > /dev/null
serve "$WORK/m/server" "$WORK/serve-m.log"
read -r _ _ update_kb < <("$BUILD/bin/zelua_update_bench" run "$WORK/m" "127.0.0.1:$PORT" "$FPS")
idle_kb=$("$BUILD/bin/zelua_update_bench" idle "$WORK/m" "127.0.0.1:$PORT" "$FPS")
printf 'peak RSS, one 60 MB bundle: update %.1f MB, idle %.1f MB, update - idle %.1f MB (target <= 30), update/idle %.2f\n' \
  "$(echo "$update_kb / 1024" | bc -l)" "$(echo "$idle_kb / 1024" | bc -l)" \
  "$(echo "($update_kb - $idle_kb) / 1024" | bc -l)" "$(ratio "$update_kb" "$idle_kb")"
