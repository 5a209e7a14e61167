-- Hot fixes applied before the game starts; a hot update may ship a new version of this file.
HotfixMain = HotfixMain or {}

function HotfixMain.Start()
    Game.Log("hotfix started")
end

function HotfixMain.Stop()
    Game.Log("hotfix stopped")
end
