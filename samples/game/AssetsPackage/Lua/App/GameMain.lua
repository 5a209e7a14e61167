-- The game's main script.
local cjson = require("cjson")

GameMain = GameMain or {}

local function languageText(id)
    local manager = LanguageUtil.LanguageManager.instance
    manager:InitJson(ZeluaManager.Instance:GetLanguageConfig())
    return LanguageUtil.LanguageData.Get(id)
end

function GameMain.Start()
    local channel = GameChannel.ChannelManager.instance
    Game.Log("GameMain.Start: app " .. channel.appVersion .. ", resources " .. channel.resVersion
        .. ", channel " .. channel.channelName)
    local text = ZeluaManager.Instance:LoadConfig("Game")  -- the name comes back too (a ref parameter)
    local config = cjson.decode(text)
    Game.Log("config: " .. config.title .. " (build " .. config.build .. ")")
    Game.Log("language: " .. languageText(1))
    Game.Log("hot update " .. (NSGameConfig.GameConfig.m_bHotUpdate and "on" or "off") .. " for this build")
    Game.quitAtFrame = VantoEngine.Time.frameCount + 5
end

function GameMain.OnLevelWasLoaded()
    Game.Log("scene loaded")
end

function GameMain.OnApplicationQuit()
    Game.Log("GameMain.OnApplicationQuit")
end
