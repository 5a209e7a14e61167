-- A title in the game's own font: a font file of the resources loaded as a font, set on texts by
-- asset and by path, with a bold file for bold text; a font that is not there is named in the log and
-- the text still shows in the default font.
-- package-file: Fonts/Mono.ttf < /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
-- package-file: Fonts/Mono-Bold.ttf < /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
-- expect-log: font "Fonts/Missing.ttf" is neither a loaded font asset nor a readable font file; texts use the default font
return function(T)
    local V = VantoEngine
    local mgr = AssetBundles.AssetBundleManager.Instance
    local function load(path)
        local loader = mgr:LoadAssetAsync(path, V.AssetType.Font)
        T.waitFor(function() return loader.isDone end, path)
        local asset = loader.asset
        loader:Dispose()
        return asset
    end
    local mono = load("Fonts/Mono.ttf")
    local monoBold = load("Fonts/Mono-Bold.ttf")
    T.check(mono and monoBold, "the fonts of the resources")
    T.eq(mono.type, V.AssetType.Font, "a font asset")

    local canvas = V.GameObject.New("TitleCanvas", V.RectTransform, V.Canvas)
    local function label(text)
        local go = V.GameObject.New("Title", V.RectTransform, V.UI.Text)
        go.transform:SetParent(canvas.transform)
        go.transform.sizeDelta = V.Vector2.New(1000, 100)
        local t = go:GetComponent(V.UI.Text)
        t.fontSize = 40
        t.text = text
        return t
    end

    -- The default font is proportional; the mono font gives every letter the same advance.
    local narrow, wide = label("iiii"), label("WWWW")
    T.check(narrow.renderedWidth < wide.renderedWidth, "the default font is proportional")
    narrow.fontAsset, wide.fontAsset = mono, mono
    T.near(narrow.renderedWidth, wide.renderedWidth, "the mono font's letters are one width", 0.01)
    T.eq(narrow.font, mono.name, "the text names its font")

    -- By path: a font whose bundle is loaded.
    local byPath = label("iiii")
    byPath.font = "Fonts/Mono.ttf"
    T.eq(byPath.fontAsset, mono, "the path gives the loaded font")
    T.near(byPath.renderedWidth, narrow.renderedWidth, "and lays out the same", 0.01)

    -- Sizes, and the bold file for bold text.
    local big = label("iiii")
    big.fontAsset = mono
    big.fontSize = 80
    T.near(big.renderedWidth, 2 * narrow.renderedWidth, "twice the size, twice the width", 1)
    local bold = label("WWWW")
    bold.fontAsset = mono
    bold.fontStyle = V.FontStyle.Bold
    local synthesised = bold.renderedWidth
    mono:SetStyleFont(V.FontStyle.Bold, monoBold)
    T.eq(mono:GetStyleFont(V.FontStyle.Bold), monoBold, "the bold file of the family")
    local boldFile = label("WWWW")
    boldFile.fontAsset = monoBold
    T.near(bold.renderedWidth, boldFile.renderedWidth, "bold text uses the bold file", 0.01)
    T.check(synthesised ~= bold.renderedWidth, "rather than thickening the regular face")

    -- A font that is not there: the text shows in the default font.
    local lost = label("iiii")
    lost.font = "Fonts/Missing.ttf"
    T.eq(lost.fontAsset, nil, "no font asset")
    T.near(lost.renderedWidth, label("iiii").renderedWidth, "the default font draws it", 0.01)
    V.Object.Destroy(canvas)
end
