#!/usr/bin/env bash
# The hot update's download of a 300-bundle, ~60 MB update served by zelua-serve on loopback, against
# curl fetching the same files five at a time, and against the frame-quantised limit of five requests
# per frame at the target frame rate. Prints the times and the ratios measured in this one run.
#   bench/update/run.sh [BUILD_DIR] [FPS]
set -euo pipefail
BUILD=${1:-build/release}
FPS=${2:-60}
BUNDLES=300
KB=200
WORK=$(mktemp -d /tmp/zelua-update-bench.XXXXXX)
trap 'kill ${SERVE_PID:-0} 2>/dev/null || true; rm -rf "$WORK"' EXIT

"$BUILD/bin/zelua_update_bench" prepare "$WORK/w" "$BUNDLES" "$KB"
"$BUILD/bin/zelua-serve" "$WORK/w/server" > "$WORK/serve.log" &
SERVE_PID=$!
for _ in $(seq 100); do grep -q "serving" "$WORK/serve.log" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$WORK/serve.log" | head -1)

# curl: the same changed bundles, five transfers at a time.
: > "$WORK/curl.cfg"
mkdir -p "$WORK/curl"
i=0
while read -r name; do
  echo "url = \"http://127.0.0.1:$PORT/AssetBundles/$name\"" >> "$WORK/curl.cfg"
  echo "output = \"$WORK/curl/$i\"" >> "$WORK/curl.cfg"
  i=$((i + 1))
done < "$WORK/w/urls.txt"
start=$(date +%s.%N)
curl --parallel --parallel-max 5 -s -K "$WORK/curl.cfg"
curl_s=$(echo "$(date +%s.%N) - $start" | bc -l)

read -r upd_s frames < <("$BUILD/bin/zelua_update_bench" run "$WORK/w" "127.0.0.1:$PORT" "$FPS")
limit_s=$(echo "$i / 5 / $FPS" | bc -l)

printf 'bundles: %d (%s)\n' "$i" "$(du -sh "$WORK/curl" | cut -f1)"
printf 'curl --parallel-max 5:          %8.3f s\n' "$curl_s"
printf 'updater at %d fps:              %8.3f s (%d frames)\n' "$FPS" "$upd_s" "$frames"
printf 'limit, 5 requests per frame:    %8.3f s\n' "$limit_s"
printf 'updater / curl:                 %8.2f (target <= 1.3)\n' "$(echo "$upd_s / $curl_s" | bc -l)"
printf 'updater / frame limit:          %8.2f\n' "$(echo "$upd_s / $limit_s" | bc -l)"
