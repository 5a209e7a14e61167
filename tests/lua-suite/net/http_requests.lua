-- A game's small service queries against a loopback server: a POST with headers and a body, web
-- requests with and without a form, an error status, and a picture fetched as a sprite that the game
-- keeps across frames and collections.
-- expect-log: WebUtils error: url is null!
return function(T)
    local base = T.config.http
    local results = {}

    SimpleHttp.HttpPost(base .. "/echo", {["X-Game"] = "suite"}, "score=12", T.cb(function(www)
        results.post = {text = www.text, error = www.error}
    end), 5)
    SimpleHttp.HttpPost(base .. "/text", nil, nil, T.cb(function(www)
        results.get = www.text
    end), 5)
    SimpleHttp.HttpWebRequestGet(base .. "/json?who=suite", nil, nil, T.cb(function(body)
        results.web = body.text
    end), 5)
    SimpleHttp.HttpPost(base .. "/missing", nil, nil, T.cb(function(www)
        results.missing = {text = www.text, error = www.error, code = www.responseCode}
    end), 5)
    T.waitFor(function() return results.post and results.get and results.web and results.missing end,
        "four answers")

    T.eq(results.post.text, "echo:score=12", "the POST body came back")
    T.eq(results.get, "hello from the loopback server", "a POST without form data is a plain GET")
    local json = require("cjson").decode(results.web)
    T.eq(json.who, "suite", "the web GET's answer")
    T.eq(results.missing.code, 404, "the error status")
    T.eq(results.missing.error, "HTTP/1.1 404 Not Found", "the error text of a 404")
    T.eq(results.missing.text, "not here", "an error status still has its body")

    -- A sprite from the network: the script keeps it, frames and collections later it is still whole.
    local sprite
    App.UI.LoadUtils.GetNetResource(base .. "/files/badge.png", App.UI.ResType.Sprite, nil, T.cb(function(s)
        sprite = s
    end))
    T.waitFor(function() return sprite end, "the sprite")
    T.collect()
    T.frames(3)
    T.collect()
    T.check(not VantoEngineObjectExtention.IsNull(sprite), "the kept sprite is alive frames later")
    T.eq(sprite.texture.width, 6, "its texture's width")
    T.eq(sprite.rect.height, 4, "its rectangle's height")

    -- An empty address is refused with its log line, and nothing is called.
    local called = false
    App.UI.LoadUtils.GetNetResource(nil, nil, nil, T.cb(function() called = true end))
    T.frames(3)
    T.eq(called, false, "a download without an address calls nothing")
end
