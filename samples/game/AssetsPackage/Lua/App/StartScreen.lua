-- The start screen, built entirely by script: a background, a title, a panel with a scrolling list
-- of news and a button that answers a click.
local V = VantoEngine

local StartScreen = {}

local function uiObject(name, parent, ...)
    local go = V.GameObject.New(name, V.RectTransform, ...)
    go.transform:SetParent(parent)
    return go
end

local function stretch(rect)
    rect.anchorMin = V.Vector2.New(0, 0)
    rect.anchorMax = V.Vector2.New(1, 1)
    rect.sizeDelta = V.Vector2.New(0, 0)
end

local function colour(go, r, g, b)
    local image = go:GetComponent(V.UI.Image)
    image.color = V.Color.New(r, g, b, 1)
    return image
end

-- Builds the screen under the scene's UI root (or a canvas of its own) and returns it. `onStart`
-- runs when the player presses the button.
function StartScreen.Show(title, onStart)
    local root = V.GameObject.Find("UIRoot")
    if not root then
        root = V.GameObject.New("UIRoot", V.RectTransform, V.Canvas)
    end
    local screen = uiObject("StartScreen", root.transform, V.UI.Image)
    stretch(screen.transform)
    colour(screen, 0, 0.2, 0.4)

    local heading = uiObject("Title", screen.transform, V.UI.Text):GetComponent(V.UI.Text)
    local rect = heading.rectTransform
    rect.anchorMin = V.Vector2.New(0, 1)
    rect.anchorMax = V.Vector2.New(1, 1)
    rect.pivot = V.Vector2.New(0.5, 1)
    rect.sizeDelta = V.Vector2.New(0, 200)
    rect.anchoredPosition = V.Vector2.New(0, -300)
    heading.text = title
    heading.fontSize = 96
    heading.alignment = V.TextAnchor.MiddleCenter

    local panel = uiObject("Panel", screen.transform, V.UI.Image)
    panel.transform.sizeDelta = V.Vector2.New(800, 900)
    colour(panel, 0.8, 0.8, 0.8)

    -- The news: rows in a masked viewport that the player drags up and down.
    local news = uiObject("News", panel.transform, V.UI.Image, V.UI.Mask, V.UI.ScrollRect)
    news.transform.sizeDelta = V.Vector2.New(700, 420)
    news.transform.anchoredPosition = V.Vector2.New(0, 180)
    news:GetComponent(V.UI.Mask).showMaskGraphic = false
    local content = uiObject("Content", news.transform)
    local top = function(rt, height, y)
        rt.anchorMin = V.Vector2.New(0, 1)
        rt.anchorMax = V.Vector2.New(1, 1)
        rt.pivot = V.Vector2.New(0.5, 1)
        rt.sizeDelta = V.Vector2.New(0, height)
        rt.anchoredPosition = V.Vector2.New(0, y)
    end
    local items = {"Season one begins", "New puzzles every day", "Invite a friend", "Weekend event",
        "Update notes"}
    top(content.transform, 140 * #items, 0)
    for i, text in ipairs(items) do
        local row = uiObject("Row" .. i, content.transform, V.UI.Image)
        top(row.transform, 130, -140 * (i - 1))
        local shade = i % 2 == 0 and 0.6 or 0.4
        colour(row, shade, shade, 0.8)
        local line = uiObject("Text", row.transform, V.UI.Text):GetComponent(V.UI.Text)
        stretch(line.rectTransform)
        line.text = text
        line.fontSize = 48
        line.alignment = V.TextAnchor.MiddleCenter
    end
    local scroll = news:GetComponent(V.UI.ScrollRect)
    scroll.content = content.transform
    scroll.horizontal = false
    scroll.movementType = V.UI.ScrollRect.MovementType.Clamped

    local button = uiObject("StartButton", panel.transform, V.UI.Image, V.UI.Button)
    button.transform.sizeDelta = V.Vector2.New(480, 160)
    button.transform.anchoredPosition = V.Vector2.New(0, -200)
    local face = colour(button, 1, 0.6, 0)
    local label = uiObject("Label", button.transform, V.UI.Text):GetComponent(V.UI.Text)
    stretch(label.rectTransform)
    label.text = "Start"
    label.fontSize = 64
    label.alignment = V.TextAnchor.MiddleCenter
    label.color = V.Color.New(0.2, 0.2, 0.2, 1)

    button:GetComponent(V.UI.Button).onClick:AddListener(function()
        face.color = V.Color.New(0, 0.8, 0.4, 1)
        label.text = "Started!"
        onStart()
    end)
    return screen
end

return StartScreen
