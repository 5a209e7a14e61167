#!/usr/bin/env bash
# The main job: builds the release programs, packs the sample game and runs it in the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"

bin=build/release/bin
work=build/demo
settings=samples/settings/zelua_settings.json
rm -rf "$work"
mkdir -p "$work"

echo "== packing the sample game (channel CloseHotUpdate: no hot update) =="
"$bin/zelua-pack" build samples/game/AssetsPackage "$work/bundles" --channel CloseHotUpdate \
  --rules samples/game/rules.json --settings "$settings"
"$bin/zelua-pack" stage "$work/bundles" "$work/streaming" --channel CloseHotUpdate \
  --app-version 1.0.0 --res-version 1.0.0 --settings "$settings" --dont-ab samples/game/DontAB

echo "== zelua-player on the sample game =="
set +e
"$bin/zelua-player" --streaming-assets "$work/streaming" --persistent-data "$work/persistent" \
  --timeout 30 --log "$work/player.log"
code=$?
set -e
echo "== player exited with $code; its log is in $work/player.log =="
exit $code
