-- The pointer state a game that draws its own world reads each frame: position, button held, pressed
-- and released in this frame, touch phases, and the wheel; fed here by scripted pointer calls.
return function(T)
    T.requires(VantoEngine.Input.GetPointerButton, "pointer input (VantoEngine.Input.GetPointerButton)")
    local V = VantoEngine
    local Input = V.Input
    local ES = V.EventSystems.EventSystem
    local Phase = V.TouchPhase
    local function vec(x, y) return V.Vector2.New(x, y) end

    ES.PointerMove(vec(40, 50))
    T.eq(Input.pointerPosition.x, 40, "the position of a pointer not pressed")
    T.eq(Input.pointerPosition.y, 50, "the position of a pointer not pressed")
    T.eq(Input.touchCount, 0, "a hovering mouse is no touch")

    ES.PointerDown(vec(100, 120))
    T.check(Input.GetPointerButtonDown(0) and Input.GetPointerButton(0), "pressed in this frame")
    T.eq(Input.GetTouch(0).phase, Phase.Began, "the touch begins")
    T.frames(1)
    T.check(not Input.GetPointerButtonDown(0) and Input.GetPointerButton(0), "held in the next")
    T.eq(Input.GetTouch(0).phase, Phase.Stationary, "and standing still")
    ES.PointerMove(vec(110, 125))
    local touch = Input.GetTouch(0)
    T.eq(touch.phase, Phase.Moved, "moved")
    T.eq(touch.deltaPosition.x, 10, "by the move's delta")
    T.eq(touch.deltaPosition.y, 5, "by the move's delta")
    T.eq(touch.position.x, 110, "to the new position")
    T.frames(1)
    ES.PointerUp(vec(110, 125))
    T.check(Input.GetPointerButtonUp(0) and not Input.GetPointerButton(0), "released in this frame")
    T.eq(Input.GetTouch(0).phase, Phase.Ended, "the touch ends, visible for the rest of the frame")
    T.frames(1)
    T.eq(Input.touchCount, 0, "and is gone in the next")
    T.check(not Input.GetPointerButtonUp(0), "the release was last frame")
    T.raises(function() Input.GetTouch(0) end, "Index out of bounds", "no touch to get")

    ES.Scroll(vec(10, 10), vec(0, 1))
    ES.Scroll(vec(10, 10), vec(0, -3))
    T.eq(Input.wheelDelta.y, -2, "the frame's wheel steps add up")
    T.frames(1)
    T.eq(Input.wheelDelta.y, 0, "and are gone in the next frame")
    T.eq(Input.GetPointerButton(1), false, "the right button is not held")
end
