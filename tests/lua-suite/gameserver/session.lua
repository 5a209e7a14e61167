-- A game session with the reference game server: handshake with the server's user object, requests
-- with schema-encoded and plain JSON bodies, a push after a request, a notification answered by a
-- push, the connection state raised to the script, and the disconnect.
return function(T)
    local cjson = require("cjson")
    local server = T.config.gameServer
    local client = TolvexClient.New(server.host, server.port, 3000)
    local states, pushes, answers = {}, {}, {}
    client.NetWorkStateChangedEvent:Add(T.cb(function(state) states[#states + 1] = state end))
    client:On("chat.push", T.cb(function(msg) pushes[#pushes + 1] = cjson.decode(msg) end))

    local user
    local started = client:Connect(cjson.encode({uid = "suite", bEncrypt = false, bUseCryptBase = false}),
        T.cb(function(reply) user = cjson.decode(reply) end))
    T.check(started, "Connect started the handshake")
    T.waitFor(function() return user end, "the handshake")
    T.eq(user.motd, "welcome to the reference game server", "the server's user object")
    T.waitFor(function() return states[1] end, "the first state change")
    T.eq(states[1], NetWorkState.CONNECTED, "the state after the handshake")
    T.check(client:IsConnect(), "IsConnect after the handshake")

    -- area.move has a schema on both sides: floats, and a repeated message of signed integers.
    client:Request("area.move", cjson.encode({x = 1.5, y = -2, path = {{x = 1, y = 2}, {x = -3, y = 4}}}),
        T.cb(function(a) answers.move = cjson.decode(a) end))
    client:Request("gate.info", T.cb(function(a) answers.info = cjson.decode(a) end))
    client:Request("chat.send", cjson.encode({text = "hello"}), T.cb(function(a) answers.chat = cjson.decode(a) end))
    T.waitFor(function() return answers.move and answers.info and answers.chat and #pushes >= 1 end,
        "three answers and a push")
    T.eq(answers.move.x, 1.5, "the echoed float")
    T.eq(answers.move.path[2].x, -3, "a signed integer inside the repeated message")
    T.eq(answers.info.server, "zelua-gameserver", "the request without a message")
    T.eq(answers.chat.ok, true, "the chat answer")

    -- A notification has no answer; the server pushes once more.
    client:Notify("chat.say", cjson.encode({text = "bye"}))
    T.waitFor(function() return #pushes >= 2 end, "the push after the notification")

    client:disconnect()
    T.eq(client:IsConnect(), false, "IsConnect after the disconnect")
    client:Dispose()  -- a second tear-down does nothing
end
