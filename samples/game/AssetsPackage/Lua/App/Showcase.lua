-- The bottom of the play screen: a pad where a ball follows the pointer (for games that draw their
-- own world: it grows while the primary button is held, turns blue while the secondary one is, and
-- the wheel resizes it), and a reward dialog that fades out with its text and icon when its button
-- is pressed, and fades back in a moment later.
Showcase = Showcase or {}

local E = VantoEngine
local UI = VantoEngine.UI

-- `make` gives the play screen's builders: node(name, parent, w, h, x, y), image(go, r, g, b, a) and
-- label(go, text, size, r, g, b).
function Showcase.Build(root, make)
    local pad = make.node("Pad", root, 500, 420, -270, -940)
    make.image(pad, 0.12, 0.14, 0.20)
    local ball = make.node("Ball", pad, 80, 80)
    make.image(ball, 0.95, 0.75, 0.20).raycastTarget = false
    make.label(make.node("PadHint", pad, 480, 60, 0, -170), "move the pointer here", 34, 0.6, 0.65, 0.7)

    local dialog = make.node("RewardDialog", root, 500, 420, 270, -940)
    make.image(dialog, 0.85, 0.85, 0.9)
    local fade = dialog:AddComponent(UI.GroupFade)
    make.label(make.node("Title", dialog, 460, 80, 0, 140), "Daily reward", 48, 0.1, 0.1, 0.15)
    make.image(make.node("Icon", dialog, 120, 120, 0, 20), 0.9, 0.4, 0.2).raycastTarget = false
    local claim = make.node("Claim", dialog, 300, 100, 0, -130)
    make.image(claim, 0.2, 0.6, 0.3)
    make.label(make.node("Caption", claim, 300, 100), "Claim", 44)

    Showcase.pad, Showcase.ball, Showcase.fade = pad, ball, fade
    Showcase.fading = nil  -- -1 fading out, +1 fading in
    claim:AddComponent(UI.Button).onClick:AddListener(function()
        Game.Log("reward claimed: the dialog fades out")
        fade.interactable = false
        Showcase.fading, Showcase.backAt = -1, E.Time.time + 1.5
    end)
end

function Showcase.Update()
    if not Showcase.pad or VantoEngineObjectExtention.IsNull(Showcase.pad) then return end
    local Input = E.Input
    -- The ball stands where the pointer is over the pad, and stays where it was left.
    local ok, at = E.RectGeometry.ScreenToLocalPoint(Showcase.pad.transform, Input.pointerPosition, nil)
    local size = Showcase.pad.transform.rect
    if ok and math.abs(at.x) <= size.width / 2 and math.abs(at.y) <= size.height / 2 then
        Showcase.ball.transform.anchoredPosition = at
    end
    local scale = Showcase.ballScale or 1
    scale = math.max(0.5, math.min(2, scale + Input.wheelDelta.y * 0.1))
    Showcase.ballScale = scale
    local grow = Input.GetPointerButton(0) and 1.25 or 1
    Showcase.ball.transform.localScale = E.Vector3.New(scale * grow, scale * grow, 1)
    -- Blue while the secondary button is held.
    local held = Input.GetPointerButton(1)
    if held ~= Showcase.ballHeld then
        Showcase.ballHeld = held
        Showcase.ball:GetComponent(UI.Image).color = held and E.Color.New(0.3, 0.5, 0.95, 1) or E.Color.New(0.95, 0.75, 0.2, 1)
    end

    local fade = Showcase.fade
    if Showcase.fading == -1 then
        fade.alpha = fade.alpha - E.Time.deltaTime * 2.5
        if E.Time.time >= Showcase.backAt then Showcase.fading = 1 end
    elseif Showcase.fading == 1 then
        fade.alpha = fade.alpha + E.Time.deltaTime * 2.5
        if fade.alpha >= 1 then
            Showcase.fading = nil
            fade.interactable = true
            Game.Log("the reward dialog is back")
        end
    end
end
