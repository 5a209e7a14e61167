-- A chat line built by code: emoji images placed from the pool and reported to the script, reused
-- across texts, and a link raising its target when the player clicks it.
-- expect-log: Click: href=shop, text=shop
return function(T)
    local V = VantoEngine
    local root = V.GameObject.New("ChatCanvas", V.RectTransform, V.Canvas)
    local line = V.GameObject.New("ChatLine", V.RectTransform, App.UI.UIEmojiText)
    line.transform:SetParent(root.transform)
    line.transform.sizeDelta = V.Vector2.New(600, 100)
    local text = line:GetComponent(App.UI.UIEmojiText)
    text.fontSize = 30

    local placed, links = {}, {}
    text.onSetSpriteCallback:AddListener(T.cb(function(info)
        placed[#placed + 1] = {url = info.sUrl, go = info.oGameObject}
    end))
    text.m_LinkEvent:AddListener(T.cb(function(href) links[#links + 1] = href end))

    text.text = 'hi <quad url=e/smile.png size=20 width=1 /> see the <a href={shop}>shop</a>'
    T.waitFor(function() return #placed == 1 end, "the emoji to be placed")
    local image = placed[1].go
    T.eq(placed[1].url, "e/smile.png", "the url reported for the image")
    T.eq(image.name, "_Image_smile", "the pooled image's name")
    T.eq(image.transform.parent, line.transform, "the image sits below the text")
    T.check(image.activeSelf, "the image is shown")
    T.eq(image.transform.sizeDelta.x, 20, "the image has the tag's size")
    T.eq(text.hyperLinkCount, 1, "one clickable link")

    -- Setting the same text again changes nothing; a new text gives the images back to the pool.
    text.text = text.text
    T.frames(2)
    T.eq(#placed, 1, "the same text places nothing again")
    text.text = '<quad url=e/heart.png size=16 width=1 /><quad url=e/smile.png size=16 width=1 />'
    T.waitFor(function() return #placed == 3 end, "two more emoji")
    T.eq(placed[3].go, image, "the smile image comes back from the pool")
    text.text = ""
    T.frames(2)
    T.check(not image.activeSelf, "an image released to the pool is hidden")

    -- Find the link by clicking along the line, as a player's finger would.
    text.text = 'go to the <a href={shop}>shop</a> now'
    T.frames(3)
    local area = V.RectGeometry.ScreenRect(line.transform)
    local hit
    for y = area.y + area.height - 2, area.y, -4 do
        for x = area.x, area.x + area.width, 4 do
            local click = V.EventSystems.PointerEventData.New()
            click.position = V.Vector2.New(x, y)
            text:OnPointerClick(click)
            if #links > 0 then hit = V.Vector2.New(x, y) break end
        end
        if hit then break end
    end
    T.check(hit, "some point of the line raises the link")
    T.eq(links[1], "shop", "the link's target")
    -- The same point through the event system: a real click.
    V.EventSystems.EventSystem.Click(hit)
    T.eq(links[2], "shop", "a click through the event system")
    local miss = V.EventSystems.PointerEventData.New()
    miss.position = V.Vector2.New(area.x + area.width - 1, area.y + 1)
    text:OnPointerClick(miss)
    T.eq(#links, 2, "a click away from the link raises nothing")
end
