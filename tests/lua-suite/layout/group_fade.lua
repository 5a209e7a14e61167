-- A dialog with a text and an icon button fades as one through a group fade on its root: its
-- children's alphas stay as they are, its button refuses clicks while the dialog is not interactable,
-- and a dialog that does not block clicks lets them through to the button behind it.
return function(T)
    T.requires(VantoEngine.UI.GroupFade, "group fades (VantoEngine.UI.GroupFade)")
    local V = VantoEngine
    local UI = V.UI
    local ES = V.EventSystems.EventSystem
    local function vec(x, y) return V.Vector2.New(x, y) end
    local function ui(name, parent, w, h, ...)
        local go = V.GameObject.New(name, V.RectTransform, ...)
        go.transform:SetParent(parent)
        go.transform.sizeDelta = vec(w, h)
        return go
    end
    local canvas = V.GameObject.New("FadeCanvas", V.RectTransform, V.Canvas)
    local behind = ui("Behind", canvas.transform, 400, 300, UI.Image, UI.Button)
    local behindClicks = 0
    behind:GetComponent(UI.Button).onClick:AddListener(T.cb(function() behindClicks = behindClicks + 1 end))

    local dialog = ui("Dialog", canvas.transform, 400, 300, UI.Image, UI.GroupFade)
    local text = ui("Title", dialog.transform, 300, 60, UI.Text):GetComponent(UI.Text)
    text.text = "Shop"
    text.raycastTarget = false
    local ok = ui("OK", dialog.transform, 200, 80, UI.Image, UI.Button)
    local okClicks = 0
    ok:GetComponent(UI.Button).onClick:AddListener(T.cb(function() okClicks = okClicks + 1 end))
    local fade = dialog:GetComponent(UI.GroupFade)
    T.eq(fade.alpha, 1, "a new fade shows everything")
    T.check(fade.interactable and fade.blocksClicks, "and takes clicks")

    local centre = vec(V.Screen.width / 2, V.Screen.height / 2)
    -- Fading out over ten frames, as a dialog closes.
    for i = 1, 10 do
        fade.alpha = 1 - i / 10
        T.frames(1)
    end
    T.near(fade.alpha, 0, "faded out")
    T.near(text.color.a, 1, "the text's own colour is left alone")
    fade.alpha = 3
    T.eq(fade.alpha, 1, "alpha is kept within 0..1")

    ES.Click(centre)
    T.eq(okClicks, 1, "the dialog's button takes a click")
    fade.interactable = false
    T.eq(ok:GetComponent(UI.Button):IsInteractable(), false, "its button is off under a fade that is not interactable")
    ES.Click(centre)
    T.eq(okClicks, 1, "and refuses the click")
    T.eq(behindClicks, 0, "which the dialog still holds")
    fade.interactable = true
    fade.blocksClicks = false
    ES.Click(centre)
    T.eq(okClicks, 1, "a dialog that does not block clicks")
    T.eq(behindClicks, 1, "lets them through to what lies behind")
    fade.enabled = false
    ES.Click(centre)
    T.eq(okClicks, 2, "a disabled fade does nothing")
end
