#!/usr/bin/env bash
# zelua-serve against nginx (Debian's, as a user would run it) on the same tree, in one run:
#  1. wrk on a 1 KiB file at 1, 16 and 128 connections: requests/s, p50 and p99 of each server and
#     the ratios zelua-serve/nginx;
#  2. a 60 MiB file fetched by curl: MB/s of each and the ratio;
#  3. a normal fetch's latency while hostile clients are at zelua-serve (700 that trickle their
#     headers, 600 that never read, 100 that send header lines without end), against the same fetch
#     on the idle server, with the server's resident memory before, during and after;
#  4. the sample game's launch with nothing to update (spawn to exit, the game quitting as soon as it
#     starts) against zelua-serve and against nginx serving the same tree on the same port.
# All traffic is on 127.0.0.1; every load and abuse stops by itself.
#   bench/serve/run.sh [BUILD_DIR] [SECONDS_PER_WRK_RUN]
# BUILD_DIR is a release build configured with -DZELUA_BUILD_BENCH=ON.
set -euo pipefail
BUILD=${1:-build/release}
SECS=${2:-5}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/zelua-serve-bench.XXXXXX)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
for tool in wrk curl /usr/sbin/nginx; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

ratio() { echo "$1 / $2" | bc -l; }

# Starts zelua-serve on TREE (port $3, or any); sets SERVE_PID and SERVE_PORT.
serve() {
  local args=("$1")
  [ -n "${3:-}" ] && args+=(--port "$3")
  "$BUILD/bin/zelua-serve" "${args[@]}" > "$2" 2>&1 &
  SERVE_PID=$!
  PIDS+=("$SERVE_PID")
  for _ in $(seq 200); do grep -q "serving" "$2" 2>/dev/null && break; sleep 0.02; done
  SERVE_PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$2" | head -1)
  [ -n "$SERVE_PORT" ] || { echo "zelua-serve did not start: $(cat "$2")" >&2; exit 1; }
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# A free loopback port: zelua-serve takes one, then lets it go.
free_port() {
  serve "$WORK/empty" "$WORK/port.log"
  FREE_PORT=$SERVE_PORT
  stop "$SERVE_PID"
}

# Starts nginx, configured as Debian ships it (one worker per core, sendfile), on TREE at PORT;
# sets NGINX_PID.
nginx_on() {
  local tree=$1 port=$2 name=$3 dir="$WORK/nginx-$3"
  mkdir -p "$dir"
  cat > "$dir/nginx.conf" <<EOF
daemon off;
user $(id -un);
worker_processes auto;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 4096; }
http {
  access_log $dir/access.log;
  client_body_temp_path $dir; proxy_temp_path $dir; fastcgi_temp_path $dir; uwsgi_temp_path $dir; scgi_temp_path $dir;
  default_type application/octet-stream;
  sendfile on;
  tcp_nopush on;
  server { listen 127.0.0.1:$port; root $tree; }
}
EOF
  /usr/sbin/nginx -c "$dir/nginx.conf" -p "$dir" 2> "$dir/start.log" &
  NGINX_PID=$!
  PIDS+=("$NGINX_PID")
  for _ in $(seq 200); do curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0; sleep 0.02; done
  echo "nginx did not start: $(cat "$dir/start.log" "$dir/error.log")" >&2
  exit 1
}

# wrk at C connections against PORT; prints "requests/s p50_ms p99_ms".
wrk_run() {
  local port=$1 c=$2 t=$(( $2 < 4 ? $2 : 4 ))
  wrk -t "$t" -c "$c" -d "${SECS}s" --timeout 10s --latency "http://127.0.0.1:$port/AssetBundles/small.bin" |
    awk 'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
         $1 == "50%" { p50 = ms($2) } $1 == "99%" { p99 = ms($2) } $1 == "Requests/sec:" { r = $2 }
         END { printf "%s %s %s\n", r, p50, p99 }'
}

# The median seconds of five curl fetches of the large file from PORT.
large_fetch() {
  for _ in 1 2 3 4 5; do curl -s -o /dev/null -w '%{time_total}\n' "http://127.0.0.1:$1/AssetBundles/large.bin"; done |
    sort -g | sed -n 3p
}

mkdir -p "$WORK/empty" "$WORK/tree/AssetBundles"
head -c 1024 /dev/urandom > "$WORK/tree/AssetBundles/small.bin"
head -c $((60 << 20)) /dev/urandom > "$WORK/tree/AssetBundles/large.bin"

free_port
NGINX_PORT=$FREE_PORT
nginx_on "$WORK/tree" "$NGINX_PORT" tree
serve "$WORK/tree" "$WORK/serve.log"
ZS_PORT=$SERVE_PORT
ZS_PID=$SERVE_PID

echo "1 KiB file, wrk ${SECS} s per run (zelua-serve port $ZS_PORT, nginx port $NGINX_PORT)"
for c in 1 16 128; do
  read -r zr z50 z99 < <(wrk_run "$ZS_PORT" "$c")
  read -r nr n50 n99 < <(wrk_run "$NGINX_PORT" "$c")
  printf '%4d connections: zelua-serve %9.0f req/s p50 %.3f ms p99 %.3f ms | nginx %9.0f req/s p50 %.3f ms p99 %.3f ms | req/s ratio %.2f (target >= 0.5), p99 ratio %.2f (target <= 2)\n' \
    "$c" "$zr" "$z50" "$z99" "$nr" "$n50" "$n99" "$(ratio "$zr" "$nr")" "$(ratio "$z99" "$n99")"
done

zl=$(large_fetch "$ZS_PORT")
nl=$(large_fetch "$NGINX_PORT")
printf '60 MiB file, curl, median of 5: zelua-serve %.0f MB/s, nginx %.0f MB/s, throughput ratio %.2f\n' \
  "$(echo "62.914560 / $zl" | bc -l)" "$(echo "62.914560 / $nl" | bc -l)" "$(ratio "$nl" "$zl")"
stop "$ZS_PID"
stop "$NGINX_PID"

echo "a normal fetch of the 1 KiB file (its own connection) during each abuse, against the idle server"
for abuse in "trickle 700" "slowread 600" "flood 100"; do
  for server in zelua-serve nginx; do
    if [ "$server" = zelua-serve ]; then
      serve "$WORK/tree" "$WORK/serve-abuse.log"; port=$SERVE_PORT; pid=$SERVE_PID
    else
      nginx_on "$WORK/tree" "$NGINX_PORT" abuse; port=$NGINX_PORT
      pid=$(cat "$WORK/nginx-abuse/nginx.pid")  # the master; its workers' memory is not counted
    fi
    # shellcheck disable=SC2086
    read -r mode count idle p50 max failed before during after flooded < <("$BUILD/bin/zelua_serve_abuse" "$port" "$pid" $abuse 20)
    if [ "$(echo "$p50 < 0" | bc -l)" = 1 ]; then
      printf '%-11s %-8s x%-4d: no fetch answered within the abuse, failed %d; idle p50 %.3f ms' \
        "$server" "$mode" "$count" "$failed" "$idle"
    else
      printf '%-11s %-8s x%-4d: p50 %8.3f ms, max %8.3f ms, failed %d; idle p50 %.3f ms; p50 ratio %.1f' \
        "$server" "$mode" "$count" "$p50" "$max" "$failed" "$idle" "$(ratio "$p50" "$idle")"
    fi
    if [ "$server" = zelua-serve ]; then
      printf '; RSS %.1f -> %.1f -> %.1f MB' "$(echo "$before / 1024" | bc -l)" "$(echo "$during / 1024" | bc -l)" \
        "$(echo "$after / 1024" | bc -l)"
    fi
    [ "$mode" = flood ] && printf '; %.1f MB of headers taken' "$flooded"
    echo
    if [ "$server" = zelua-serve ]; then stop "$SERVE_PID"; else stop "$NGINX_PID"; fi
  done
done

# The sample game, its main script made to quit as soon as it has started, published unchanged.
free_port
LPORT=$FREE_PORT
L="$WORK/launch"
mkdir -p "$L"
cp -r "$SRC/samples/game/AssetsPackage" "$L/package"
cat > "$L/package/Lua/App/GameMain.lua" <<'EOF'
GameMain = GameMain or {}
function GameMain.Start()
  Game.quitAtFrame = VantoEngine.Time.frameCount + 1
end
EOF
SETTINGS="$SRC/samples/settings/zelua_settings.json"
PACK="$BUILD/bin/zelua-pack"
"$PACK" build "$L/package" "$L/build" --channel OnlineVomu --rules "$SRC/samples/game/rules.json" --settings "$SETTINGS" > "$L/pack.log" 2>&1
"$PACK" stage "$L/build" "$L/streaming" --channel OnlineVomu --app-version 1.0.0 --res-version 1.0.0 \
  --settings "$SETTINGS" --update-host "127.0.0.1:$LPORT" >> "$L/pack.log" 2>&1
"$PACK" publish "$L/build" "$L/server" --channel OnlineVomu --app-version 1.0.0 --res-version 1.0.0 \
  --base-url "http://127.0.0.1:$LPORT/" >> "$L/pack.log" 2>&1

# Five launches, each on a fresh writable folder; prints the median milliseconds from spawn to exit.
launches() {
  local times=()
  for run in 1 2 3 4 5; do
    rm -rf "$L/data"
    local start end
    start=$(date +%s%N)
    "$BUILD/bin/zelua-player" --streaming-assets "$L/streaming" --persistent-data "$L/data" --auto-click 0 \
      --fps 60 --timeout 20 > "$L/player-$1-$run.log" 2>&1 || { echo "the player failed: $(tail -5 "$L/player-$1-$run.log")" >&2; exit 1; }
    end=$(date +%s%N)
    grep -q "trw;StartGame;4" "$L/player-$1-$run.log" || { echo "the game did not start" >&2; exit 1; }
    if grep -q "resources to update" "$L/player-$1-$run.log"; then echo "the launch updated" >&2; exit 1; fi
    times+=("$(( (end - start) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n 3p | awk '{ printf "%.1f\n", $1 / 1000 }'
}
serve "$L/server" "$WORK/serve-launch.log" "$LPORT"
zs_launch=$(launches zelua-serve)
stop "$SERVE_PID"
nginx_on "$L/server" "$LPORT" launch
ng_launch=$(launches nginx)
stop "$NGINX_PID"
printf 'launch with nothing to update, spawn to exit, median of 5: zelua-serve %.1f ms, nginx %.1f ms, ratio %.2f\n' \
  "$zs_launch" "$ng_launch" "$(ratio "$zs_launch" "$ng_launch")"
