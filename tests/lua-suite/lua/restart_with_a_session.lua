-- A game connected to the game server restarts Lua with the connection open and a request under way:
-- the old machine's client goes with it (its pump object too), and the new machine connects afresh.
return function(T)
    local cjson = require("cjson")
    local Prefs = VantoEngine.StoredPreferences
    local run = Prefs.GetInt("session.runs", 0) + 1
    Prefs.SetInt("session.runs", run)
    local server = T.config.gameServer
    local client = TolvexClient.New(server.host, server.port, 3000)
    local user
    T.check(client:Connect(cjson.encode({uid = "restart" .. run, bEncrypt = false, bUseCryptBase = false}),
        T.cb(function(reply) user = cjson.decode(reply) end)), "Connect started the handshake")
    T.waitFor(function() return user end, "the handshake of start " .. run)
    T.check(client:IsConnect(), "connected at start " .. run)
    if run == 1 then
        client:Request("gate.info", function() end)
        ZeluaManager.Instance:Restart()
        T.waitFor(function() return false end, "the restart", 60)
    end
    local info
    client:Request("gate.info", T.cb(function(a) info = cjson.decode(a) end))
    T.waitFor(function() return info end, "an answer on the new machine's connection")
    T.eq(info.server, "zelua-gameserver", "the answer")
    client:disconnect()
    client:Dispose()
end
