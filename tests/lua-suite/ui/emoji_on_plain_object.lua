-- A script adds UIEmojiText to an object it made itself (a plain transform, no canvas) and gives it an
-- emoji and a link: the game goes on, the emoji is skipped with its reason, a click raises nothing.
-- expect-log: emoji e/smile.png skipped: the text has no RectTransform
return function(T)
    local go = VantoEngine.GameObject.New("ChatLine")
    local text = go:AddComponent(App.UI.UIEmojiText)
    local placed, clicked = 0, 0
    text.onSetSpriteCallback:AddListener(T.cb(function() placed = placed + 1 end))
    text.onClickHyperLink:AddListener(T.cb(function() clicked = clicked + 1 end))
    text.text = 'hi <quad url=e/smile.png size=20 width=1 /> <a href={shop}>shop</a>'
    T.frames(3)
    T.eq(placed, 0, "emoji placed on a text without a rectangle")
    local click = VantoEngine.EventSystems.PointerEventData.New()
    click.position = VantoEngine.Vector2.New(0, 0)
    text:OnPointerClick(click)
    T.eq(clicked, 0, "links clicked on a text without a rectangle")
    T.check(go.activeSelf and not VantoEngineObjectExtention.IsNull(text), "the text lives on")
end
