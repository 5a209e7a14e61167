-- Sprites for an icon bar: a plain picture and pictures of an atlas folder, each loaded as a sprite by
-- its own path; a sprite cut from a texture with a rectangle, pivot and border; an image showing
-- them simple, sliced, tiled and filled.
return function(T)
    local V = VantoEngine
    local mgr = AssetBundles.AssetBundleManager.Instance
    local function load(path, type)
        local loader = mgr:LoadAssetAsync(path, type)
        T.check(loader, "a loader for " .. path)
        T.waitFor(function() return loader.isDone end, path)
        local asset = loader.asset
        loader:Dispose()
        return asset
    end

    -- A picture packed as it is: asked for as a sprite, it is one over the whole image.
    local heart = load("UI/Emoji/heart.png", V.AssetType.Sprite)
    T.check(heart, "the picture as a sprite")
    T.eq(heart.type, V.AssetType.Sprite, "its type")
    T.eq(heart.rect.width, heart.texture.width, "it covers the whole picture")
    T.eq(heart.pivot.x, 0.5, "a centred pivot")

    -- Pictures of the atlas folder: sprites on one shared page, at their own sizes.
    local coin = load("UI/Icons/coin.png", V.AssetType.Sprite)
    local gem = load("UI/Icons/gem.png", V.AssetType.Sprite)
    T.check(coin and gem, "the atlas icons")
    T.eq(coin.texture, gem.texture, "the icons share their page")
    T.eq(coin.rect.width, 64, "an icon keeps its width")
    T.eq(coin.rect.height, 64, "an icon keeps its height")
    T.check(coin.texture.width * coin.texture.height >= 2 * 64 * 64, "the page holds more than one icon: " .. coin.texture.width .. "x" .. coin.texture.height)
    T.check(coin.rect.x ~= gem.rect.x or coin.rect.y ~= gem.rect.y, "each icon has its own place on the page")

    -- A sprite cut from the page: the coin's rectangle, a bottom-left pivot and a 16-pixel border.
    local cut = V.Sprite.Create(coin.texture, coin.rect, V.Vector2.New(0, 0), 100, V.Vector4.New(16, 16, 16, 16))
    T.eq(cut.rect.x, coin.rect.x, "the cut keeps the rectangle")
    T.eq(cut.pivot.x, 0, "and the pivot")
    T.eq(cut.border.z, 16, "and the border")
    T.raises(function()
        V.Sprite.Create(coin.texture, V.Rect.New(0, 0, coin.texture.width + 1, 4), V.Vector2.New(0.5, 0.5))
    end, "does not lie inside", "a rectangle outside its texture")
    T.raises(function()
        V.Sprite.Create(coin.texture, coin.rect, V.Vector2.New(0.5, 0.5), 100, V.Vector4.New(40, 0, 40, 0))
    end, "border does not fit", "a border wider than the rectangle")

    -- An image shows them in each way.
    local canvas = V.GameObject.New("IconCanvas", V.RectTransform, V.Canvas)
    local go = V.GameObject.New("Icon", V.RectTransform, V.UI.Image)
    go.transform:SetParent(canvas.transform)
    go.transform.sizeDelta = V.Vector2.New(200, 100)
    local image = go:GetComponent(V.UI.Image)
    image.sprite = cut
    T.check(image.hasBorder, "the cut sprite can be sliced")
    for _, kind in ipairs({"Simple", "Sliced", "Tiled", "Filled"}) do
        image.type = V.UI.Image.Type[kind]
        T.frames(1)
        T.eq(image.type, V.UI.Image.Type[kind], kind)
    end
    image.fillMethod = V.UI.Image.FillMethod.Horizontal
    image.fillAmount = 0.25
    image.fillCenter = false
    T.eq(image.fillCenter, false, "the centre of a slice can be left out")
    image.sprite = gem
    image:SetNativeSize()
    T.eq(go.transform.sizeDelta.x, 64, "the native size of an atlas icon is its own")
    V.Object.Destroy(canvas)
end
