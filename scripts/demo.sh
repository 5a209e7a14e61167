#!/usr/bin/env bash
# The main job: builds the release programs and runs the player on the sample game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"

bin=build/release/bin
work=build/demo
rm -rf "$work"
mkdir -p "$work/streaming/AssetBundles" "$work/persistent"
cp samples/settings/zelua_settings.json "$work/streaming/AssetBundles/zelua_settings.json"

echo "== zelua-player on the sample game =="
set +e
"$bin/zelua-player" --streaming-assets "$work/streaming" --persistent-data "$work/persistent" \
  --max-frames 90 --fps 60 --log "$work/player.log"
code=$?
set -e
echo "== player exited with $code after 90 frames; log in $work/player.log =="
exit $code
