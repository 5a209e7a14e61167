#!/usr/bin/env bash
# The main job: a game launching, hot-updating from a local update server and starting.
#   1. build the release programs;
#   2. pack the sample game 1.0.0 as the packaged resources, and a 1.0.1 (new script text, a changed
#      configuration asset) as the published tree;
#   3. serve the tree with zelua-serve on loopback;
#   4. run the player: URL list, versions, comparison, size prompt, downloads, commit, Lua restart,
#      hotfix and GameMain of the new scripts, which talk to the reference game server; a second run
#      finds nothing to update.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"

bin=$PWD/build/release/bin
work=$PWD/build/demo
settings=$PWD/samples/settings/zelua_settings.json
channel=OnlineVomu
rm -rf "$work"
mkdir -p "$work/server"

server_pid=""
game_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Waits until a server's log names the port it listens on (PATTERN ends in ":<port>") and prints it.
wait_for_port() {
  local log=$1 pattern=$2 found
  for _ in $(seq 1 100); do
    found=$(grep -oE "$pattern" "$log" 2>/dev/null | head -n 1 | sed 's/.*://' || true)
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

echo "== starting zelua-gameserver =="
"$bin/zelua-gameserver" --config samples/gameserver/gameserver.json > "$work/gameserver.log" 2>&1 &
game_pid=$!
game_port=$(wait_for_port "$work/gameserver.log" 'messages on 127\.0\.0\.1:[0-9]+') ||
  { echo "zelua-gameserver did not start"; cat "$work/gameserver.log"; exit 1; }

echo "== starting zelua-serve =="
"$bin/zelua-serve" "$work/server" > "$work/serve.log" 2>&1 &
server_pid=$!
port=$(wait_for_port "$work/serve.log" '127\.0\.0\.1:[0-9]+') ||
  { echo "zelua-serve did not start"; cat "$work/serve.log"; exit 1; }
echo "serving $work/server on http://127.0.0.1:$port/"

echo "== packing the sample game 1.0.0 (packaged) =="
"$bin/zelua-pack" build samples/game/AssetsPackage "$work/build-1.0.0" --channel "$channel" \
  --rules samples/game/rules.json --settings "$settings"
"$bin/zelua-pack" stage "$work/build-1.0.0" "$work/streaming" --channel "$channel" \
  --app-version 1.0.0 --res-version 1.0.0 --settings "$settings" --dont-ab samples/game/DontAB \
  --update-host "127.0.0.1:$port"

echo "== publishing 1.0.1: new script text and a changed configuration asset (it names the game server) =="
cp -r samples/game/AssetsPackage "$work/package-1.0.1"
cat > "$work/package-1.0.1/Config/Game.json" <<JSON
{"title": "Zelua Sample", "build": "1.0.1", "gameServer": {"host": "127.0.0.1", "port": $game_port}}
JSON
sed -i 's|Game.Log("GameMain.Start: app "|Game.Log("GameMain.Start (scripts of 1.0.1): app "|' \
  "$work/package-1.0.1/Lua/App/GameMain.lua"
"$bin/zelua-pack" build "$work/package-1.0.1" "$work/build-1.0.1" --channel "$channel" \
  --rules samples/game/rules.json --settings "$settings"
"$bin/zelua-pack" publish "$work/build-1.0.1" "$work/server" --channel "$channel" \
  --app-version 1.0.0 --res-version 1.0.1 --base-url "http://127.0.0.1:$port/"

run_player() {
  local log=$1
  shift
  set +e
  "$bin/zelua-player" --streaming-assets "$work/streaming" --persistent-data "$work/persistent" \
    --timeout 60 --auto-click 0 --log "$log" "$@"
  local code=$?
  set -e
  return $code
}

echo "== first run: the update =="
run_player "$work/run1.log" --screenshot "$work/launch-screen.png" --screenshot-frame 20

echo "== second run: nothing to update; the start screen, built by script, is pressed =="
run_player "$work/run2.log" --click 330,1000 --screenshot "$work/game-screen.png"

cleanup
server_pid=""
game_pid=""

updated=$(grep -c "Finish downloading file" "$work/run1.log" || true)
again=$(grep -c "Finish downloading file" "$work/run2.log" || true)
echo
echo "== summary =="
echo "first run:  $updated bundles downloaded; $(grep -o 'resources [0-9.]*' "$work/run1.log" | tail -n 1) running"
echo "second run: $again bundles downloaded; $(grep -o 'resources [0-9.]*' "$work/run2.log" | tail -n 1) running"
echo "launch screen during the update: $work/launch-screen.png"
echo "the game's start screen after the press: $work/game-screen.png ($(grep -c 'start button clicked' "$work/run2.log" || true) press)"
echo "game server: $(grep -c 'game server answer' "$work/run2.log" || true) answers in the second run"
echo "logs: $work/run1.log, $work/run2.log, $work/serve.log, $work/gameserver.log"
[ "$updated" -gt 0 ] && [ "$again" -eq 0 ] && grep -q "resources 1.0.1" "$work/run2.log"
