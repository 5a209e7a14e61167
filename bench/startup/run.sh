#!/usr/bin/env bash
# Start of the sample game to the first line of its common script at FPS (default 60), three launches,
# against a bare Lua VM running one line in the same process. Prints each launch and the median.
# The update service is a closed port, which answers at once. `zelua_startup_bench run WORK FPS trace`
# shows the frame of every line up to the first Lua line.
#   bench/startup/run.sh [BUILD_DIR] [FPS]
set -euo pipefail
BUILD=${1:-build/release}
FPS=${2:-60}
WORK=$(mktemp -d /tmp/zelua-startup-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bin/zelua_startup_bench" prepare "$WORK/w"
results=()
for run in 1 2 3; do
  read -r ms frames lua_ms < <("$BUILD/bin/zelua_startup_bench" run "$WORK/w" "$FPS")
  printf 'launch %d: %.1f ms to the first Lua line (%d frames at %d fps); bare Lua VM %.2f ms; launch/bare %.0f\n' \
    "$run" "$ms" "$frames" "$FPS" "$lua_ms" "$(echo "$ms / $lua_ms" | bc -l)"
  results+=("$ms")
done
median=$(printf '%s\n' "${results[@]}" | sort -g | sed -n 2p)
printf 'median: %.1f ms (target <= 50, three frames at 60 fps), median/target %.2f\n' "$median" "$(echo "$median / 50" | bc -l)"
