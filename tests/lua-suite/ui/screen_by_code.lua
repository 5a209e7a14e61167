-- A screen built entirely by code: a canvas, a dialog with a button and a masked list that scrolls.
-- A click goes through the label to the button; the list's mask stops clicks outside its viewport; a
-- drag scrolls it; a copy of the dialog answers with its own button and its own list.
return function(T)
    local V = VantoEngine
    local ES = V.EventSystems.EventSystem
    local function ui(name, parent, ...)
        local go = V.GameObject.New(name, V.RectTransform, ...)
        if parent then go.transform:SetParent(parent.transform) end
        return go
    end
    local function row(rt, height, y)
        rt.anchorMin = V.Vector2.New(0, 1); rt.anchorMax = V.Vector2.New(1, 1); rt.pivot = V.Vector2.New(0.5, 1)
        rt.sizeDelta = V.Vector2.New(0, height); rt.anchoredPosition = V.Vector2.New(0, y)
    end
    local canvas = ui("SuiteCanvas", nil, V.Canvas)
    local w, h = V.Screen.width, V.Screen.height
    local centre = V.Vector2.New(w / 2, h / 2)

    local dialog = ui("Dialog", canvas, V.UI.Image)
    dialog.transform.sizeDelta = V.Vector2.New(600, 800)
    local ok = ui("OK", dialog, V.UI.Image, V.UI.Button)
    ok.transform.sizeDelta = V.Vector2.New(300, 100)
    ok.transform.anchoredPosition = V.Vector2.New(0, -300)
    local label = ui("Label", ok, V.UI.Text):GetComponent(V.UI.Text)
    label.rectTransform.anchorMin = V.Vector2.New(0, 0)
    label.rectTransform.anchorMax = V.Vector2.New(1, 1)
    label.rectTransform.sizeDelta = V.Vector2.New(0, 0)
    label.text = "OK"

    -- The list starts as a plain object and becomes a rectangle in place.
    local list = V.GameObject.New("List")
    list.transform:SetParent(dialog.transform)
    local rt = list:AddComponent(V.RectTransform)
    rt.sizeDelta = V.Vector2.New(500, 200)
    rt.anchoredPosition = V.Vector2.New(0, 100)
    list:AddComponent(V.UI.Image)
    list:AddComponent(V.UI.Mask).showMaskGraphic = false
    local content = ui("Content", list)
    row(content.transform, 600, 0)
    for i = 1, 3 do row(ui("Row" .. i, content, V.UI.Image).transform, 200, -200 * (i - 1)) end
    local scroll = list:AddComponent(V.UI.ScrollRect)
    scroll.content = rt:Find("Content")
    scroll.horizontal = false
    scroll.movementType = V.UI.ScrollRect.MovementType.Clamped
    T.frames(1)

    local clicks = 0
    ok:GetComponent(V.UI.Button).onClick:AddListener(T.cb(function() clicks = clicks + 1 end))
    local atButton = V.Vector2.New(centre.x, centre.y - 300)
    T.eq(ES.RaycastAll(atButton)[1].name, "Label", "what lies on top of the button")
    ES.Click(atButton)
    T.eq(clicks, 1, "clicks on the button")

    -- Row1 fills the viewport; Row2 lies right below it, hidden and unclickable behind the mask.
    local inList, belowList = V.Vector2.New(centre.x, centre.y + 100), V.Vector2.New(centre.x, centre.y - 50)
    T.eq(ES.RaycastAll(inList)[1].name, "Row1", "what the list shows")
    T.eq(ES.RaycastAll(belowList)[1].name, "Dialog", "what lies below the list")
    -- The content follows the pointer from where the drag began, past the drag threshold.
    ES.Drag(V.Vector2.New(centre.x, centre.y + 10), V.Vector2.New(centre.x, centre.y + 290), 10)
    T.check(content.transform.anchoredPosition.y > 200, "the content scrolled up by more than a row")
    T.eq(ES.RaycastAll(inList)[1].name, "Row2", "what the list shows after the drag")

    -- A copy at the same place, above the original: its button and list are its own.
    local copy = V.Object.Instantiate(dialog, canvas.transform)
    T.eq(copy.transform:GetSiblingIndex(), 1, "the copy's place")
    local copyClicks = 0
    copy.transform:Find("OK"):GetComponent(V.UI.Button).onClick:AddListener(T.cb(function()
        copyClicks = copyClicks + 1
    end))
    T.frames(1)
    ES.Click(atButton)
    T.eq(copyClicks .. "/" .. clicks, "1/1", "clicks on the copy / the original")
    local copied = copy.transform:Find("List"):GetComponent(V.UI.ScrollRect)
    T.check(copied.content == copy.transform:Find("List/Content"), "the copy scrolls its own content")
    T.near(copied.content.anchoredPosition.y, content.transform.anchoredPosition.y, "the copy's scroll position")
    copy.transform:SetAsFirstSibling()
    ES.Click(atButton)
    T.eq(copyClicks .. "/" .. clicks, "1/2", "clicks once the original is on top again")
end
