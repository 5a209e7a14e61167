HotfixMain = HotfixMain or {}
function HotfixMain.Start() end
function HotfixMain.Stop() end
