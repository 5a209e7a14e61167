-- The static download front as a script calls it: every member is there; a texture download's body
-- handler becomes a sprite pivoted where asked; an image takes a sprite by name from the pictures the
-- game ships beside its bundles, the last of two with one name winning, and stays as it was for a
-- name that is not there or a path that holds no pictures.
-- expect-log: SetChildImage url error:AssetBundles
-- expect-log: SetChildImage url error:DontAB/Nowhere
return function(T)
    local V = VantoEngine
    local L = App.UI.LoadUtils
    for _, name in ipairs({"GetNetResource", "GetNetWorkData", "LoadFile", "LoadFileMustCallBack", "InitSprite",
        "Decompress", "SetChildImage"}) do
        T.eq(type(L[name]), "function", "App.UI.LoadUtils." .. name)
    end

    local sprites = {}
    L.GetNetWorkData(T.config.http .. "/files/badge.png", App.UI.ResType.Texture2D, "load-utils", T.cb(function(h)
        sprites.corner = L.InitSprite(h, 0)
        sprites.middle = L.InitSprite(h, 0.5)
    end))
    T.waitFor(function() return sprites.corner end, "the texture download")
    T.eq(sprites.corner.pivot, V.Vector2.New(0, 0), "InitSprite(h, 0) pivot")
    T.eq(sprites.middle.pivot, V.Vector2.New(0.5, 0.5), "InitSprite(h, 0.5) pivot")
    T.eq(sprites.corner.rect, V.Rect.New(0, 0, 6, 4), "the sprite spans the texture")
    T.raises(function() L.InitSprite(nil, 0) end, "download handler", "InitSprite without a handler")

    local image = V.GameObject.New("Icon", V.RectTransform, V.UI.Image):GetComponent(V.UI.Image)
    L.SetChildImage(image, "DontAB/Icons", "smile")
    T.eq(image.sprite.name, "smile", "the sprite by name")
    T.eq(image.sprite.texture.width, 8, "smile.png")
    -- Icons/heart.png and Icons/more/heart.png: the later one (6 by 4) wins.
    L.SetChildImage(image, "DontAB/Icons", "heart")
    T.eq(image.sprite.name .. " " .. image.sprite.texture.width, "heart 6", "the last heart")
    L.SetChildImage(image, "DontAB/Icons/smile.png", "smile")
    T.eq(image.sprite.texture.width, 8, "a single picture's path")
    L.SetChildImage(image, "DontAB/Icons", "notes")
    L.SetChildImage(image, "AssetBundles", "smile")
    L.SetChildImage(image, "DontAB/Nowhere", "smile")
    T.eq(image.sprite.name .. " " .. image.sprite.texture.width, "smile 8", "unchanged after three misses")
end
