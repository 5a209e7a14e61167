#!/usr/bin/env bash
# CPU time per second of the idle sample game at 60 fps against a C loop that only sleeps to 60 fps,
# all running side by side over the same seconds and read from the scheduler's account of every thread
# (/proc/PID/task/*/schedstat). The game waits on its launch screen's network notice (an update service
# that is not there), where nothing changes: headless, and in a window on a virtual X server when Xvfb
# is installed. Prints each round and the median ratio against the target of 1.5x.
#   bench/idle/run.sh [BUILD_DIR] [SECONDS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build/release}
SECONDS_PER_ROUND=${2:-10}
ROUNDS=${3:-3}
BIN=$(cd "$BUILD/bin" && pwd)
WORK=$(mktemp -d /tmp/zelua-idle-bench.XXXXXX)
PIDS=()
XVFB_PID=""
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

settings=samples/settings/zelua_settings.json
"$BIN/zelua-pack" build samples/game/AssetsPackage "$WORK/bundles" --channel OnlineVomu \
  --rules samples/game/rules.json --settings "$settings" > "$WORK/pack.log"
"$BIN/zelua-pack" stage "$WORK/bundles" "$WORK/launch" --channel OnlineVomu --app-version 1.0.0 \
  --res-version 1.0.0 --settings "$settings" --dont-ab samples/game/DontAB --update-host 127.0.0.1:9 >> "$WORK/pack.log"

window=""
if command -v Xvfb > /dev/null; then
  # Xvfb picks a free display and writes its number to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 3> "$WORK/display" &
  XVFB_PID=$!
  for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  [ -s "$WORK/display" ] && window=":$(head -n 1 "$WORK/display")"
fi

player() {  # NAME [DISPLAY]: starts a player, its pid in $started
  local name=$1 display=${2:-}
  local args=(--streaming-assets "$WORK/launch" --persistent-data "$WORK/data-$name" --fps 60 --timeout 600)
  if [ -n "$display" ]; then
    DISPLAY=$display "$BIN/zelua-player" "${args[@]}" --window < /dev/null > "$WORK/$name.log" 2>&1 &
  else
    "$BIN/zelua-player" "${args[@]}" < /dev/null > "$WORK/$name.log" 2>&1 &
  fi
  started=$!
}
cpu_ns() { awk '{s += $1} END {printf "%d\n", s}' /proc/"$1"/task/*/schedstat; }

player headless; HEAD=$started; PIDS+=("$HEAD")
WIN=""
if [ -n "$window" ]; then player window "$window"; WIN=$started; PIDS+=("$WIN"); fi
"$BIN/zelua_sleep_loop" & LOOP=$!; PIDS+=("$LOOP")

for _ in $(seq 1200); do
  grep -q "网络异常" "$WORK/headless.log" && { [ -z "$WIN" ] || grep -q "网络异常" "$WORK/window.log"; } && break
  sleep 0.1
done
grep -q "网络异常" "$WORK/headless.log" || { echo "the player did not reach the network notice"; cat "$WORK/headless.log"; exit 1; }
sleep 2  # the notice's first frames are drawn once

ratios=(); wratios=()
for round in $(seq "$ROUNDS"); do
  h0=$(cpu_ns "$HEAD"); l0=$(cpu_ns "$LOOP"); w0=0; [ -n "$WIN" ] && w0=$(cpu_ns "$WIN")
  t0=$(date +%s%N)
  sleep "$SECONDS_PER_ROUND"
  h1=$(cpu_ns "$HEAD"); l1=$(cpu_ns "$LOOP"); w1=0; [ -n "$WIN" ] && w1=$(cpu_ns "$WIN")
  t1=$(date +%s%N)
  line=$(awk -v h=$((h1 - h0)) -v l=$((l1 - l0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) -v win="$WIN" -v r="$round" 'BEGIN {
    s = t / 1e9
    printf "round %d over %.1f s: sleeping loop %.2f ms CPU/s; headless player %.2f ms CPU/s (%.2fx)", r, s, l / 1e6 / s, h / 1e6 / s, h / l
    if (win != "") printf "; window player %.2f ms CPU/s (%.2fx)", w / 1e6 / s, w / l
    printf "|%.4f|%.4f\n", h / l, (win != "" ? w / l : 0) }')
  echo "${line%%|*}"
  rest=${line#*|}; ratios+=("${rest%%|*}"); wratios+=("${rest#*|}")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
m=$(median "${ratios[@]}")
printf 'median headless/sleeping loop: %.2fx (target <= 1.5x: %s)\n' "$m" "$(awk -v m="$m" 'BEGIN {print m <= 1.5 ? "met" : "missed"}')"
if [ -n "$WIN" ]; then
  m=$(median "${wratios[@]}")
  printf 'median window/sleeping loop: %.2fx (target <= 1.5x: %s)\n' "$m" "$(awk -v m="$m" 'BEGIN {print m <= 1.5 ? "met" : "missed"}')"
fi
