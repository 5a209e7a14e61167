-- Screens that talk through the message relay: a typed event with two listeners, a number cast to the
-- listeners' integer type, removal, and listeners or broadcasts of the wrong signature refused.
-- expect-log: You should register eventType : Unregistered first!
return function(T)
    local H, M = ZeluaHelper, ZeluaMessenger
    M.MessageNameTypeMap = {
        [MessageName.MN_TEST_MSG] = H.MakeGenericCallbackType({System.Int32}),
        Scored = H.MakeGenericCallbackType({System.Single, System.String}),
        Ping = H.MakeGenericCallbackType({}),
    }
    local got = {}
    local first = M.CreateDelegate("TestMsg", function(n) got[#got + 1] = "a" .. math.type(n) .. n end)
    local second = M.CreateDelegate("TestMsg", function(n) got[#got + 1] = "b" .. n end)
    M.AddListener("TestMsg", first)
    M.AddListener("TestMsg", second)
    M.Broadcast("TestMsg", 3.0)
    T.eq(table.concat(got, ","), "ainteger3,b3", "both listeners, in order, with an integer")

    M.RemoveListener("TestMsg", first)
    got = {}
    M.Broadcast("TestMsg", 5)
    T.eq(table.concat(got, ","), "b5", "the removed listener is not called")

    local scored
    M.AddListener("Scored", M.CreateDelegate("Scored", function(points, who) scored = who .. "=" .. points end))
    M.Broadcast("Scored", 2, "ann")
    T.eq(scored, "ann=2.0", "two arguments cast to float and text")

    T.raises(function() M.AddListener("TestMsg", M.CreateDelegate("Ping", function() end)) end,
        "inconsistent signature", "a listener of another signature")
    T.raises(function() M.Broadcast("TestMsg", "x", "y") end, "different signature", "a broadcast that does not fit")
    T.eq(M.CreateDelegate("Unregistered", function() end), nil, "no listener for an unregistered name")
    M.Broadcast("NobodyListens", 1)

end
