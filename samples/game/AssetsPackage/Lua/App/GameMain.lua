-- The game's main script.
local cjson = require("cjson")
local StartScreen = require("App.StartScreen")
local ClickSound = require("App.ClickSound")
require("App.PlayScreen")
require("App.IconBar")

GameMain = GameMain or {}

local function languageText(id)
    local manager = LanguageUtil.LanguageManager.instance
    manager:InitJson(ZeluaManager.Instance:GetLanguageConfig())
    return LanguageUtil.LanguageData.Get(id)
end

-- A short session with the game server when the configuration names one: handshake, a request with
-- a schema-encoded body, a push, a notification, and the disconnect.
local function gameServerSession(server, done)
    local client = TolvexClient.New(server.host, server.port, 3000)
    Game.client = client  -- kept alive for the session
    -- The push follows the chat answer; then a notification and the disconnect end the session.
    client:On("chat.push", function(msg)
        Game.Log("game server push chat.push: " .. msg)
        client:Notify("chat.say", cjson.encode({text = "bye"}))
        client:disconnect()
        done()
    end)
    client:On("disconnect", function()
        Game.Log("game server connection closed")
    end)
    local user = cjson.encode({uid = "sample-player", bEncrypt = false, bUseCryptBase = false})
    local started = client:Connect(user, function(reply)
        Game.Log("game server handshake done")
        local move = cjson.encode({x = 1.5, y = -2, path = {{x = 1, y = 2}, {x = 3, y = 4}}})
        client:Request("area.move", move, function(answer)
            Game.Log("game server answer area.move: " .. answer)
            client:Request("chat.send", cjson.encode({text = "hello"}), function(ack)
                Game.Log("game server answer chat.send: " .. ack)
            end)
        end)
    end)
    if not started then
        Game.Log("game server not reachable")
        done()
    end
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
    ClickSound.Load()
    -- Headless, the start screen (built by script) is shown, and the sample ends on its own once its
    -- server session is over and the start button was pressed, or after a few seconds without a press.
    -- In a window the play screen stays until the window closes or the back key (Escape) is pressed.
    local sessionOver, pressed = false, false
    if VantoEngine.Application.isBatchMode then
        local screenUntil = VantoEngine.Time.realtimeSinceStartup + 3
        StartScreen.Show(config.title, function()
            Game.Log("start button clicked")
            ClickSound.Play()
            pressed = true
        end)
        Game.Log("start screen shown")
        function Game.OnFrame()
            if sessionOver and (pressed or VantoEngine.Time.realtimeSinceStartup >= screenUntil) then
                Game.OnFrame = nil
                Game.quitAtFrame = VantoEngine.Time.frameCount + 5
            end
        end
    else
        PlayScreen.Show(config.title)
    end
    IconBar.Show((VantoEngine.GameObject.Find("PlayScreen") or VantoEngine.GameObject.Find("UIRoot")).transform)
    local function sessionDone() sessionOver = true end
    if config.gameServer then
        gameServerSession(config.gameServer, sessionDone)
    else
        sessionDone()
    end
end

function GameMain.OnLevelWasLoaded()
    Game.Log("scene loaded")
end

function GameMain.OnApplicationQuit()
    Game.Log("GameMain.OnApplicationQuit")
end
