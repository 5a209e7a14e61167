-- The common script: loaded first at every start (and after every hot update). It defines the three
-- per-frame hooks the framework calls.
local cjson = require("cjson")

Game = Game or {}
Game.updates = 0
Game.quitAtFrame = nil

function Game.Log(text)
    VantoEngine.Debug.Log("[game] " .. text)
end

function Update(deltaTime, unscaledDeltaTime)
    Game.updates = Game.updates + 1
    if Game.OnFrame then Game.OnFrame() end
    if PlayScreen then PlayScreen.Update() end
    if IconBar then IconBar.Update() end
    if Game.quitAtFrame and VantoEngine.Time.frameCount >= Game.quitAtFrame then
        Game.quitAtFrame = nil
        Game.Log("quitting after " .. Game.updates .. " frames")
        VantoEngine.Application.Quit()
    end
end

function LateUpdate()
end

function FixedUpdate(fixedDeltaTime)
end

Game.Log("common script loaded (cjson " .. (cjson and "ready" or "missing") .. ")")
