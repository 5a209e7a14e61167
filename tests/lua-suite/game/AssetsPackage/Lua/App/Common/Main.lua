-- The suite's common script: the expectations and the frame driver every scenario uses.
--
-- A scenario is a module that returns function(T). It runs as a coroutine resumed once per frame:
-- T.frames(n) and T.waitFor(fn, what) wait; T.check/T.eq/T.near/T.raises fail the scenario at the
-- first broken expectation, also from inside a callback the framework calls.
local cjson = require("cjson")

Suite = {}
local T = Suite
local runner, waitUntil, waitWhat, waitLimit
local finished = false
T.maxFrames = 1500

local function finish(ok, message)
    if finished then return end
    finished = true
    if T.missing then
        VantoEngine.Debug.Log("[suite] SKIP " .. T.name .. ": the script interface has no " .. T.missing)
        VantoEngine.Application.Quit(0)
    elseif ok then
        VantoEngine.Debug.Log("[suite] PASS " .. T.name)
        VantoEngine.Application.Quit(0)
    else
        VantoEngine.Debug.Log("[suite] FAIL " .. tostring(T.name) .. ": " .. tostring(message))
        VantoEngine.Application.Quit(1)
    end
end

local function fail(message, level)
    local where = debug.traceback("", (level or 2) + 1)
    T.failure = T.failure or (message .. where)
    error("[suite] " .. message, (level or 2) + 1)
end

function T.log(text) VantoEngine.Debug.Log("[suite] " .. tostring(text)) end

function T.check(cond, what)
    if not cond then fail("expected: " .. tostring(what), 2) end
    return cond
end

local function show(v)
    if type(v) == "string" then return string.format("%q", v) end
    return tostring(v)
end

function T.eq(actual, expected, what)
    if actual ~= expected then
        fail(tostring(what) .. ": got " .. show(actual) .. ", expected " .. show(expected), 2)
    end
end

function T.near(actual, expected, what, eps)
    if type(actual) ~= "number" or math.abs(actual - expected) > (eps or 1e-3) then
        fail(tostring(what) .. ": got " .. show(actual) .. ", expected about " .. show(expected), 2)
    end
end

-- Calls fn and expects it to raise an error whose message contains `text` (plain match).
function T.raises(fn, text, what)
    local ok, err = pcall(fn)
    if ok then fail(tostring(what) .. ": no error raised", 2) end
    if text and not string.find(tostring(err), text, 1, true) then
        fail(tostring(what) .. ": error " .. show(tostring(err)) .. " does not mention " .. show(text), 2)
    end
    return err
end

-- Ends the scenario as skipped (not passed) when the script interface lacks what it plays with.
function T.requires(value, what)
    if value == nil then
        T.missing = what
        error("[suite] skipped", 2)
    end
    return value
end

-- Wraps a callback handed to the framework so that a broken expectation inside it fails the scenario.
function T.cb(fn)
    return function(...)
        local ok, err = xpcall(fn, debug.traceback, ...)
        if not ok then
            T.failure = T.failure or tostring(err)
            finish(false, T.failure)
        end
    end
end

function T.frames(n)
    local target = VantoEngine.Time.frameCount + (n or 1)
    waitUntil = function() return VantoEngine.Time.frameCount >= target end
    waitWhat, waitLimit = nil, nil
    coroutine.yield()
end

function T.waitFor(fn, what, maxFrames)
    if fn() then return end
    waitUntil, waitWhat = fn, what
    waitLimit = VantoEngine.Time.frameCount + (maxFrames or 600)
    coroutine.yield()
end

-- Forces a full collection, so that only references the script still holds keep objects alive.
function T.collect()
    collectgarbage("collect")
    collectgarbage("collect")
end

function T.run(name, scenario)
    T.name = name
    T.config = cjson.decode((ZeluaManager.Instance:LoadConfig("Suite")))
    runner = coroutine.create(function()
        local ok, err = xpcall(scenario, debug.traceback, T)
        if not ok and not T.missing then T.failure = T.failure or tostring(err) end
    end)
    T.tick()
end

function T.tick()
    if finished or not runner then return end
    if T.failure then return finish(false, T.failure) end
    if VantoEngine.Time.frameCount > T.maxFrames then return finish(false, "the scenario did not end") end
    if waitUntil then
        local ok, done = pcall(waitUntil)
        if not ok then return finish(false, done) end
        if not done then
            if waitLimit and VantoEngine.Time.frameCount > waitLimit then
                return finish(false, "timed out waiting for " .. tostring(waitWhat))
            end
            return
        end
        waitUntil = nil
    end
    coroutine.resume(runner)
    if T.failure then return finish(false, T.failure) end
    if coroutine.status(runner) == "dead" then finish(true) end
end

-- T.onUpdate, when a scenario sets it, runs straight from the Update hook (outside the scenario's
-- coroutine).
function Update(deltaTime, unscaledDeltaTime)
    if T.onUpdate then T.onUpdate(deltaTime, unscaledDeltaTime) end
    T.tick()
end
function LateUpdate() end
function FixedUpdate(fixedDeltaTime) end
