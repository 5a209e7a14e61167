-- A game that restarts Lua from its start, its Update hook, a routine, a button's click and an HTTP
-- callback. Each request is taken once the calling script has returned: the script goes on to its end,
-- then a fresh machine starts the game again, which here runs this scenario at its next stage.
return function(T)
    local V = VantoEngine
    local Prefs = V.StoredPreferences
    local mgr = ZeluaManager.Instance
    local stage = Prefs.GetInt("restarts.stage", 0)
    Prefs.SetInt("restarts.starts", Prefs.GetInt("restarts.starts", 0) + 1)
    T.log("game started at stage " .. stage)
    T.check(Restarted == nil, "a fresh machine: no globals of the one before")
    Restarted = true

    local function restart(nextStage)
        Prefs.SetInt("restarts.stage", nextStage)
        mgr:Restart()
        -- Still on the same machine: the request waits for the script to return.
        T.check(Restarted, "the calling script's machine is still there after the request")
        Prefs.SetInt("restarts.returned", Prefs.GetInt("restarts.returned", 0) + 1)
    end
    local function awaitRestart(from)
        T.waitFor(function() return false end, "the restart requested from " .. from, 30)
    end

    if stage == 0 then
        -- Inside GameMain.Start: the scenario's first step runs before Start returns.
        restart(1)
        awaitRestart("GameMain.Start")
    elseif stage == 1 then
        T.onUpdate = function()
            T.onUpdate = nil
            restart(2)
        end
        awaitRestart("the Update hook")
    elseif stage == 2 then
        -- The scenario itself is a coroutine resumed every frame.
        T.frames(2)
        local inner = coroutine.wrap(function()
            coroutine.yield()
            restart(3)
        end)
        inner()
        inner()
        awaitRestart("a routine")
    elseif stage == 3 then
        local canvas = V.GameObject.New("RestartCanvas", V.RectTransform, V.Canvas)
        local button = V.GameObject.New("RestartButton", V.RectTransform, V.UI.Image, V.UI.Button)
        button.transform:SetParent(canvas.transform)
        button.transform.sizeDelta = V.Vector2.New(300, 100)
        button:GetComponent(V.UI.Button).onClick:AddListener(T.cb(function() restart(4) end))
        T.frames(1)
        V.EventSystems.EventSystem.Click(V.Vector2.New(V.Screen.width / 2, V.Screen.height / 2))
        awaitRestart("a button's click")
    elseif stage == 4 then
        T.check(V.GameObject.Find("RestartButton") == nil, "the old machine's button went with it")
        SimpleHttp.HttpGet(T.config.http .. "/text", nil, nil, T.cb(function(www)
            T.eq(www.text, "hello from the loopback server", "the answer")
            restart(5)
        end), 5)
        awaitRestart("an HTTP callback")
    else
        T.eq(stage, 5, "the last stage")
        T.eq(Prefs.GetInt("restarts.returned", 0), 5, "requests whose script went on to return")
        T.eq(Prefs.GetInt("restarts.starts", 0), 6, "times the game started")
        T.check(not mgr.HasGameStart, "GameMain.Start has not returned yet on this machine")
    end
end
