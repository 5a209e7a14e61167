-- The suite's main script: runs the scenario packed as App.Scenario.
GameMain = GameMain or {}

function GameMain.Start()
    local cjson = require("cjson")
    local config = cjson.decode((ZeluaManager.Instance:LoadConfig("Suite")))
    Suite.run(config.name, require("App.Scenario"))
end

function GameMain.OnApplicationQuit() end
