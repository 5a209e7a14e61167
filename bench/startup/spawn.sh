#!/usr/bin/env bash
# Spawn of the real player to the first line of the sample game's common script at 60 fps, with an
# update service that answers at once (a closed port), five launches; against the spawn of the same
# program that only prints its usage, in the same run. Prints each launch, the medians and the ratio
# against the target of 50 ms (three frames).
#   bench/startup/spawn.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build/release}
BIN=$(cd "$BUILD/bin" && pwd)
WORK=$(mktemp -d /tmp/zelua-spawn-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
settings=samples/settings/zelua_settings.json
"$BIN/zelua-pack" build samples/game/AssetsPackage "$WORK/bundles" --channel OnlineVomu \
  --rules samples/game/rules.json --settings "$settings" > "$WORK/pack.log"
"$BIN/zelua-pack" stage "$WORK/bundles" "$WORK/launch" --channel OnlineVomu --app-version 1.0.0 \
  --res-version 1.0.0 --settings "$settings" --dont-ab samples/game/DontAB --update-host 127.0.0.1:1 >> "$WORK/pack.log"

# Milliseconds from the spawn of the command to the first output line holding $1.
until_line() {
  local pattern=$1
  shift
  local t0 t1 line
  t0=$(date +%s%N)
  while IFS= read -r line; do
    if [[ $line == *"$pattern"* ]]; then
      t1=$(date +%s%N)
      break
    fi
  done < <("$@" 2>&1)
  [ -n "${t1:-}" ] || { echo "no line with \"$pattern\"" >&2; exit 1; }
  echo $(((t1 - t0) / 1000))
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

launches=(); bare=()
for run in 1 2 3 4 5; do
  rm -rf "$WORK/data"
  us=$(until_line "[game] common script loaded" "$BIN/zelua-player" --streaming-assets "$WORK/launch" \
    --persistent-data "$WORK/data" --fps 60 --max-frames 30)
  b=$(until_line "usage:" "$BIN/zelua-player" --help)
  printf 'launch %d: %.1f ms from spawn to the first Lua line; spawn to the usage text %.1f ms\n' "$run" \
    "$(echo "$us / 1000" | bc -l)" "$(echo "$b / 1000" | bc -l)"
  launches+=("$us"); bare+=("$b")
done
m=$(median "${launches[@]}"); mb=$(median "${bare[@]}")
printf 'median: %.1f ms (target <= 50: %s), median/target %.2f; spawn to the usage text %.1f ms, launch/spawn %.1f\n' \
  "$(echo "$m / 1000" | bc -l)" "$([ "$m" -le 50000 ] && echo met || echo missed)" "$(echo "$m / 50000" | bc -l)" \
  "$(echo "$mb / 1000" | bc -l)" "$(echo "$m / $mb" | bc -l)"
