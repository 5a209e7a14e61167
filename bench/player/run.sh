#!/usr/bin/env bash
# The player's picture and window, measured in one run on a virtual X server started here:
#   - the software renderer's full redraw of the sample launch screen at 1080x2400 against a plain
#     clear-and-copy of the frame buffer, and the window's presentation of that frame against the draw;
#   - CPU time per second of the idle player with --window against headless at 60 fps;
#   - injected click to the first presented frame showing its effect, in 60 fps frames.
#   bench/player/run.sh [BUILD_DIR] [IDLE_SECONDS] [CLICKS]
# BUILD_DIR is a release build configured with -DZELUA_BUILD_BENCH=ON. KEEP=1 keeps the work folder
# (the players' logs); SKIP_DRAW=1 leaves out the draw and presentation part.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build/release}
IDLE=${2:-10}
CLICKS=${3:-30}
BIN=$(cd "$BUILD/bin" && pwd)
WORK=$(mktemp -d /tmp/zelua-player-bench.XXXXXX)
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT

# The sample game twice: without its hot update (straight to the play screen, which only a window
# shows), and with an update service that is not there (the launch screen stays on its network
# notice in both modes: a screen where nothing changes).
settings=samples/settings/zelua_settings.json
stage() {
  local channel=$1 out=$2
  shift 2
  "$BIN/zelua-pack" build samples/game/AssetsPackage "$WORK/bundles-$channel" --channel "$channel" \
    --rules samples/game/rules.json --settings "$settings" >> "$WORK/pack.log"
  "$BIN/zelua-pack" stage "$WORK/bundles-$channel" "$out" --channel "$channel" --app-version 1.0.0 \
    --res-version 1.0.0 --settings "$settings" --dont-ab samples/game/DontAB "$@" >> "$WORK/pack.log"
}
stage CloseHotUpdate "$WORK/play"
stage OnlineVomu "$WORK/launch" --update-host 127.0.0.1:9

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 3> "$WORK/display" &
XVFB_PID=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")"
export ZELUA_SOURCE_DIR=$PWD

echo "== draw and presentation (display $DISPLAY) =="
# Draw and presentation take turns over several repetitions and each is the median of its own, so
# a change of the machine's load in the middle of the run weighs on both alike.
[ -n "${SKIP_DRAW:-}" ] || taskset -c 0 "$BIN/zelua_player_bench" --benchmark_min_time=0.4 \
  --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
echo
echo "== idle window against headless =="
"$BIN/zelua_player_bench" idle "$BIN/zelua-player" "$WORK/launch" "$WORK" "$IDLE"
echo
echo "== input latency =="
"$BIN/zelua_player_bench" latency "$BIN/zelua-player" "$WORK/play" "$WORK" "$CLICKS"
