#!/usr/bin/env bash
# Frame cost across Lua restarts: a game run from its folder builds a screen of ROWS rows (a picture and
# a button each) at every start, measures the median frame time over 300 unpaced frames, and restarts
# Lua through ZeluaManager.Restart, twenty times. Prints each start and the ratio of the last start's
# frame time to the first one's, measured in the same run (1.0: restarts leave nothing behind).
#   bench/restart/run.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD=${1:-build/release}
ROWS=${2:-200}
WORK=$(mktemp -d /tmp/zelua-restart-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bin/zelua-pack" new "$WORK/game" > /dev/null
cat > "$WORK/game/AssetsPackage/Lua/App/GameMain.lua" <<LUA
local V = VantoEngine
local Prefs = V.StoredPreferences
GameMain = GameMain or {}
local run, frame, last, times = 0, 0, nil, {}
function GameMain.Start()
    run = Prefs.GetInt("bench.run", 0) + 1
    Prefs.SetInt("bench.run", run)
    local canvas = V.GameObject.New("Screen", V.RectTransform, V.Canvas)
    for i = 1, $ROWS do
        local row = V.GameObject.New("Row" .. i, V.RectTransform, V.UI.Image, V.UI.Button)
        row.transform:SetParent(canvas.transform)
        row.transform.anchoredPosition = V.Vector2.New(0, -40 * i)
    end
end
function GameMain.Tick()
    frame = frame + 1
    local now = V.Time.realtimeSinceStartup
    if frame > 30 then times[#times + 1] = now - last end
    last = now
    if #times < 300 then return end
    table.sort(times)
    Game.Log(string.format("start %d: %.1f us per frame, %d objects", run, times[150] * 1e6,
        #V.Object.FindObjectsOfType(V.GameObject, true)))
    if run <= 20 then ZeluaManager.Instance:Restart() else V.Application.Quit() end
end
function GameMain.OnApplicationQuit() end
LUA
"$BUILD/bin/zelua-player" --dev "$WORK/game" --fresh --fps 100000 --timeout 300 --log-level info > "$WORK/out.txt"
grep -o 'start [0-9]*: .*' "$WORK/out.txt"
first=$(grep -o 'start 1: [0-9.]*' "$WORK/out.txt" | awk '{print $3}')
last=$(grep -o 'start 21: [0-9.]*' "$WORK/out.txt" | awk '{print $3}')
printf 'frame time after 20 restarts / first start: %.2f (target <= 1.2)\n' "$(echo "$last / $first" | bc -l)"
