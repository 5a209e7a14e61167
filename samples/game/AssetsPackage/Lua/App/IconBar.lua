-- The purse bar at the bottom of the screen: a framed banner cut from a plain picture (its frame kept
-- sharp by nine-slicing), icons from the UI/Icons atlas, a tiled strip of stars, and the coin count
-- in the game's own font (Fonts/DejaVuSansMono-Bold.ttf).
local V = VantoEngine

IconBar = IconBar or {}

local ICONS = {"coin", "gem", "heart", "shield"}

local function uiObject(name, parent, ...)
    local go = V.GameObject.New(name, V.RectTransform, ...)
    go.transform:SetParent(parent)
    return go
end

local function build(parent, assets)
    local bar = uiObject("IconBar", parent, V.UI.Image)
    local rect = bar.transform
    rect.anchorMin = V.Vector2.New(0.5, 0)
    rect.anchorMax = V.Vector2.New(0.5, 0)
    rect.sizeDelta = V.Vector2.New(720, 160)
    rect.anchoredPosition = V.Vector2.New(0, 260)
    -- The banner's 8-pixel white frame stays 8 pixels wide however far the bar stretches.
    local banner = assets.banner
    local frame = V.Sprite.Create(banner.texture, banner.rect, V.Vector2.New(0.5, 0.5), 100, V.Vector4.New(8, 8, 8, 8))
    local image = bar:GetComponent(V.UI.Image)
    image.sprite = frame
    image.type = V.UI.Image.Type.Sliced

    for i, name in ipairs(ICONS) do
        local icon = uiObject("Icon_" .. name, bar.transform, V.UI.Image)
        icon.transform.anchoredPosition = V.Vector2.New(-290 + (i - 1) * 100, 10)
        local iconImage = icon:GetComponent(V.UI.Image)
        iconImage.sprite = assets[name]
        iconImage:SetNativeSize()
    end

    local stars = uiObject("Stars", bar.transform, V.UI.Image)
    stars.transform.sizeDelta = V.Vector2.New(640, 32)
    stars.transform.anchoredPosition = V.Vector2.New(0, -52)
    local starImage = stars:GetComponent(V.UI.Image)
    starImage.sprite = V.Sprite.Create(assets.star.texture, assets.star.rect, V.Vector2.New(0.5, 0.5), 200)
    starImage.type = V.UI.Image.Type.Tiled

    local count = uiObject("Coins", bar.transform, V.UI.Text):GetComponent(V.UI.Text)
    count.rectTransform.sizeDelta = V.Vector2.New(260, 80)
    count.rectTransform.anchoredPosition = V.Vector2.New(210, 10)
    count.fontAsset = assets.font
    count.fontSize = 56
    count.alignment = V.TextAnchor.MiddleCenter
    count.color = V.Color.New(0.1, 0.1, 0.2, 1)
    count.text = "x 120"
    Game.Log("icon bar shown: banner (picture), " .. table.concat(ICONS, ", ") .. " (atlas), font " .. count.font)
    return bar
end

-- Starts loading what the bar shows; the bar appears under `parent` once everything has loaded.
function IconBar.Show(parent)
    local mgr = AssetBundles.AssetBundleManager.Instance
    local wanted = {banner = {"UI/Pictures/banner.png", V.AssetType.Sprite}, star = {"UI/Icons/star.png", V.AssetType.Sprite},
        font = {"Fonts/DejaVuSansMono-Bold.ttf", V.AssetType.Font}}
    for _, name in ipairs(ICONS) do wanted[name] = {"UI/Icons/" .. name .. ".png", V.AssetType.Sprite} end
    local loaders = {}
    for key, what in pairs(wanted) do loaders[key] = mgr:LoadAssetAsync(what[1], what[2]) end
    IconBar.pending = {parent = parent, loaders = loaders}
end

-- Called every frame by the common script.
function IconBar.Update()
    local pending = IconBar.pending
    if not pending then return end
    for _, loader in pairs(pending.loaders) do
        if not loader.isDone then return end
    end
    IconBar.pending = nil
    local assets = {}
    for key, loader in pairs(pending.loaders) do
        assets[key] = loader.asset
        loader:Dispose()
    end
    IconBar.bar = build(pending.parent, assets)
end

return IconBar
