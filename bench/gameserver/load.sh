#!/usr/bin/env bash
# zelua-gameserver under many sessions against a one-thread TCP echo server fed the same packages: each
# session sends RATE requests a second and every 5 s a notify the server answers with a push. Prints
# requests/s, latency, cores used and memory per idle session of both, and the ratios; then the server's
# memory while hostile clients connect (one that never reads, many half-sent packages, many that never
# handshake).
#   bench/gameserver/load.sh [BUILD_DIR] [SESSIONS] [RATE] [SECONDS]
# BUILD_DIR is a release build configured with -DZELUA_BUILD_BENCH=ON (default build/release).
set -euo pipefail
BUILD=${1:-build/release}
SESSIONS=${2:-19000}
RATE=${3:-4}
SECS=${4:-15}
WORK=$(mktemp -d /tmp/zelua-gameserver-load.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

cat > "$WORK/config.json" <<'JSON'
{"heartbeat": 0, "routes": {"bench.ping": {"push": [{"route": "bench.news", "body": {"news": "a push for every session"}}]}}}
JSON

"$BUILD/bin/zelua-gameserver" --config "$WORK/config.json" > "$WORK/server.log" 2>&1 &
server=$!; pids+=("$server")
for _ in $(seq 100); do grep -q 'messages on' "$WORK/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*messages on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.log")
[ -n "$port" ] || { echo "zelua-gameserver did not start"; cat "$WORK/server.log"; exit 1; }
read -r g_sent g_ans g_rps g_p50 g_p99 g_max g_cpu g_rss0 g_rss1 g_rss2 g_push < \
  <("$BUILD/bin/zelua_gameserver_load" load "$port" "$SESSIONS" "$RATE" "$SECS" 5 "$server")
kill "$server"; wait "$server" 2>/dev/null || true

"$BUILD/bin/zelua_gameserver_load" echo "$WORK/echo.port" &
echo_pid=$!; pids+=("$echo_pid")
for _ in $(seq 100); do [ -s "$WORK/echo.port" ] && break; sleep 0.05; done
read -r e_sent e_ans e_rps e_p50 e_p99 e_max e_cpu e_rss0 e_rss1 e_rss2 e_push < \
  <("$BUILD/bin/zelua_gameserver_load" load "$(cat "$WORK/echo.port")" "$SESSIONS" "$RATE" "$SECS" 5 "$echo_pid")

per_session() { echo "scale=2; ($2 - $1) / $SESSIONS" | bc -l; }
printf '%s sessions, %s requests/s each, %s s, a push every 5 s (log: %s lines)\n' "$SESSIONS" "$RATE" "$SECS" \
  "$(wc -l < "$WORK/server.log")"
printf '%-16s %10s %10s %9s %9s %9s %7s %12s %12s\n' "" "sent" "req/s" "p50 ms" "p99 ms" "max ms" "cores" \
  "KiB/idle" "pushes"
printf '%-16s %10s %10s %9s %9s %9s %7s %12s %12s\n' zelua-gameserver "$g_sent" "$g_rps" "$g_p50" "$g_p99" "$g_max" \
  "$g_cpu" "$(per_session "$g_rss0" "$g_rss1")" "$g_push"
printf '%-16s %10s %10s %9s %9s %9s %7s %12s %12s\n' "tcp echo" "$e_sent" "$e_rps" "$e_p50" "$e_p99" "$e_max" \
  "$e_cpu" "$(per_session "$e_rss0" "$e_rss1")" "-"
printf 'answered: %s of %s (echo %s of %s)\n' "$g_ans" "$g_sent" "$e_ans" "$e_sent"
printf 'p99 ratio gameserver/echo %.2f (target: gameserver p99 < 50 ms: %s); memory per idle session %.2f KiB (target <= 10)\n' \
  "$(echo "$g_p99 / ($e_p99 + 0.001)" | bc -l)" "$(echo "$g_p99 < 50" | bc -l | sed 's/1/met/;s/0/missed/')" \
  "$(per_session "$g_rss0" "$g_rss1")"

# Hostile clients against a fresh server with its default limits (the handshake time shortened).
"$BUILD/bin/zelua-gameserver" --config "$WORK/config.json" --handshake-timeout 2 > "$WORK/hostile.log" 2>&1 &
server=$!; pids+=("$server")
for _ in $(seq 100); do grep -q 'packets on' "$WORK/hostile.log" && break; sleep 0.1; done
mport=$(sed -n 's/.*messages on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/hostile.log")
pport=$(sed -n 's/.*packets on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/hostile.log")
echo "server memory under hostile clients (KiB: before, peak, after):"
"$BUILD/bin/zelua_gameserver_load" hostile "$mport" "$pport" "$server" 2 | sed 's/^/  /'
echo "  sessions dropped for a limit: $(grep -c 'dropped:' "$WORK/hostile.log" || true)"
