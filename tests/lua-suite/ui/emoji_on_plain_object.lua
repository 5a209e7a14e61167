-- A script makes a plain object (no RectTransform asked for), puts it on a canvas and adds UIEmojiText
-- to it: the transform becomes a rectangle in place, so the emoji is placed and the link has an area.
-- reject-log: skipped: the text has no RectTransform
return function(T)
    local V = VantoEngine
    local root = V.GameObject.New("PlainCanvas", V.RectTransform, V.Canvas)
    local go = V.GameObject.New("ChatLine")
    go.transform:SetParent(root.transform)
    go.transform.localPosition = V.Vector3.New(0, 10, 0)
    local text = go:AddComponent(App.UI.UIEmojiText)
    T.check(go:GetComponent(V.RectTransform) ~= nil, "the text's object has a rectangle")
    T.eq(go.transform.parent, root.transform, "the rectangle keeps the object's parent")
    T.eq(go.transform.localPosition.y, 10, "the rectangle keeps the object's place")
    go.transform.sizeDelta = V.Vector2.New(600, 100)
    text.fontSize = 30
    local placed = 0
    text.onSetSpriteCallback:AddListener(T.cb(function() placed = placed + 1 end))
    text.text = 'hi <quad url=e/smile.png size=20 width=1 /> <a href={shop}>shop</a>'
    T.waitFor(function() return placed == 1 end, "the emoji to be placed")
    T.eq(text.hyperLinkCount, 1, "one clickable link")
end
