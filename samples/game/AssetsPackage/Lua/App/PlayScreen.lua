-- A small screen to play with in a window: a button that counts its clicks, a list to drag or scroll
-- with the wheel, a name field cut to ten narrow (five wide) characters, and the showcase below them.
require("App.Showcase")
PlayScreen = PlayScreen or {}

local E = VantoEngine
local UI = VantoEngine.UI

-- A UI object under `parent`, `w` x `h` reference units, centred at (x, y) from the parent's centre.
local function node(name, parent, w, h, x, y)
    local go = E.GameObject.New(name, E.RectTransform)
    go.transform:SetParent(parent.transform, false)
    local rt = go.transform
    rt.sizeDelta = E.Vector2.New(w, h)
    rt.anchoredPosition = E.Vector2.New(x or 0, y or 0)
    return go
end

local function image(go, r, g, b, a)
    local img = go:AddComponent(UI.Image)
    img.color = E.Color.New(r, g, b, a or 1)
    return img
end

local function label(go, text, size, r, g, b, anchor)
    local t = go:AddComponent(UI.Text)
    t.text = text
    t.fontSize = size
    t.color = E.Color.New(r or 1, g or 1, b or 1, 1)
    t.alignment = anchor or E.TextAnchor.MiddleCenter
    t.raycastTarget = false
    return t
end

function PlayScreen.Show(title)
    local root = E.GameObject.New("PlayScreen", E.RectTransform)
    local canvas = root:AddComponent(E.Canvas)
    -- Laid out for 1080x2400 and scaled to the screen's height.
    canvas.scaleFactor = E.Screen.height / 2400
    canvas.sortingOrder = 20
    local w, h = E.Screen.width / canvas.scaleFactor, 2400
    image(node("Background", root, w, h), 0.07, 0.11, 0.17)

    label(node("Title", root, 1000, 120, 0, 1000), title or "Zelua", 72)

    local button = node("ClickButton", root, 600, 160, 0, 760)
    image(button, 0.25, 0.45, 0.85)
    local caption = label(node("Caption", button, 600, 160), "Clicks: 0", 56)
    local clicks = 0
    button:AddComponent(UI.Button).onClick:AddListener(function()
        clicks = clicks + 1
        caption.text = "Clicks: " .. clicks
        require("App.ClickSound").Play()
    end)

    local list = node("List", root, 900, 800, 0, 150)
    image(list, 0.15, 0.17, 0.22)
    list:AddComponent(UI.Mask)
    -- The rows stack themselves and the content grows to hold them; the list springs back at its
    -- ends and glides on after a flick.
    local content = node("Content", list, 0, 0)
    content.transform.anchorMin = E.Vector2.New(0, 1)
    content.transform.anchorMax = E.Vector2.New(1, 1)
    content.transform.pivot = E.Vector2.New(0.5, 1)
    local rowsLayout = content:AddComponent(UI.VerticalLayout)
    rowsLayout:SetPadding(20, 20, 10, 10)
    rowsLayout.spacing = 20
    rowsLayout.expandChildHeight = false
    content:AddComponent(UI.SizeFitter).heightFit = UI.SizeFitter.Fit.Preferred
    local scroll = list:AddComponent(UI.ScrollRect)
    scroll.content = content.transform
    scroll.horizontal = false
    local rows = 20
    for i = 1, rows do
        local row = node("Row" .. i, content, 860, 100)
        row:AddComponent(UI.LayoutSize).preferredHeight = 100
        local shade = i % 2 == 0 and 0.30 or 0.38
        image(row, shade, shade * 0.9 + 0.1 * (i / rows), 0.45)
        label(node("Text", row, 800, 100), "Row " .. i, 44)
    end

    local field = node("NameInput", root, 800, 120, 0, -450)
    image(field, 0.92, 0.92, 0.92)
    local input = field:AddComponent(UI.InputField)
    input.textComponent = label(node("Text", field, 760, 120), "", 56, 0.1, 0.1, 0.1, E.TextAnchor.MiddleLeft)
    input.placeholder = label(node("Placeholder", field, 760, 120), "Name", 56, 0.55, 0.55, 0.55, E.TextAnchor.MiddleLeft)
    input.characterLimit = 10
    field:AddComponent(App.UI.CheckInputFieldLength)
    input.onEndEdit:AddListener(function(text) Game.Log("name entered: " .. text) end)

    label(node("Hint", root, 1000, 100, 0, -650), "F3: statistics    Esc: quit", 36, 0.7, 0.75, 0.8)
    Showcase.Build(root, {node = node, image = image, label = label})
    PlayScreen.root = root
end

-- The back key leaves the game, as on a phone.
function PlayScreen.Update()
    if PlayScreen.root then Showcase.Update() end
    if PlayScreen.root and E.Input.GetKeyDown(E.KeyCode.Escape) then
        Game.Log("back key: quitting")
        E.Application.Quit()
    end
end
