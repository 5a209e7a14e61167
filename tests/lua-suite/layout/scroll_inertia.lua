-- A scroll view dragged over several frames goes on moving after the release and slows down by its
-- deceleration rate; pulled past its top it stretches and springs back; a position set past its end
-- comes back to the end.
return function(T)
    T.requires(VantoEngine.UI.LayoutSystem, "the layout and scrolling update (VantoEngine.UI.LayoutSystem)")
    local V = VantoEngine
    local UI = V.UI
    local ES = V.EventSystems.EventSystem
    local function vec(x, y) return V.Vector2.New(x, y) end
    local canvas = V.GameObject.New("ScrollCanvas", V.RectTransform, V.Canvas)
    local view = V.GameObject.New("View", V.RectTransform, UI.Image, UI.ScrollRect)
    view.transform:SetParent(canvas.transform)
    view.transform.sizeDelta = vec(300, 200)
    local content = V.GameObject.New("Content", V.RectTransform)
    content.transform:SetParent(view.transform)
    content.transform.anchorMin = vec(0.5, 1)
    content.transform.anchorMax = vec(0.5, 1)
    content.transform.pivot = vec(0.5, 1)
    content.transform.sizeDelta = vec(300, 2000)
    local scroll = view:GetComponent(UI.ScrollRect)
    scroll.content = content.transform
    scroll.horizontal = false
    T.eq(scroll.movementType, UI.ScrollRect.MovementType.Elastic, "elastic by default")
    T.eq(scroll.inertia, true, "with inertia by default")
    T.frames(1)
    local c = V.RectGeometry.ScreenRect(view.transform)
    local x, y0 = c.x + c.width / 2, c.y + 20
    local function y() return content.transform.anchoredPosition.y end

    -- Up by 150 over five frames, then let go.
    ES.PointerDown(vec(x, y0))
    T.frames(1)
    for i = 1, 5 do
        ES.PointerMove(vec(x, y0 + 30 * i))
        T.frames(1)
    end
    ES.PointerUp(vec(x, y0 + 150))
    local released, speed = y(), scroll.velocity.y
    T.check(speed > 0, "moving up when let go")
    T.frames(5)
    T.check(y() > released, "the content goes on after the release")
    T.check(scroll.velocity.y > 0 and scroll.velocity.y < speed, "and slows down")
    -- The rate is the part of the speed left after a second: a low one stops it soon.
    scroll.decelerationRate = 0.02
    local at = y()
    T.waitFor(function() return scroll.velocity.y == 0 end, "the content to come to rest", 3000)
    T.check(y() > at, "it came to rest farther on")

    -- No inertia: where the finger leaves it.
    scroll.inertia = false
    scroll.verticalNormalizedPosition = 1
    T.frames(1)
    ES.PointerDown(vec(x, y0))
    T.frames(1)
    ES.PointerMove(vec(x, y0 + 60))
    T.frames(1)
    ES.PointerMove(vec(x, y0 + 120))
    T.frames(1)
    ES.PointerUp(vec(x, y0 + 120))
    local still = y()
    T.frames(5)
    T.near(y(), still, "without inertia the content stops with the finger")

    -- Pulled 100 down past the top: it goes less far than the finger, then springs back.
    scroll.verticalNormalizedPosition = 1
    T.frames(1)
    ES.PointerDown(vec(x, y0 + 150))
    T.frames(1)
    ES.PointerMove(vec(x, y0 + 130))
    ES.PointerMove(vec(x, y0 + 30))
    T.frames(1)
    T.check(y() < 0 and y() > -100, "stretched past the top by less than the pull")
    ES.PointerUp(vec(x, y0 + 30))
    T.waitFor(function() return math.abs(y()) < 0.01 end, "the spring back to the top", 1200)
    T.near(scroll.verticalNormalizedPosition, 1, "back at the top")

    -- A position past the end comes back to it.
    scroll.verticalNormalizedPosition = -0.25
    T.waitFor(function() return math.abs(scroll.verticalNormalizedPosition) < 1e-4 end, "the correction to the end", 1200)
    scroll.movementType = UI.ScrollRect.MovementType.Clamped
    scroll.verticalNormalizedPosition = 1.5
    T.frames(1)
    T.near(scroll.verticalNormalizedPosition, 1, "clamped at once to the start")
end
