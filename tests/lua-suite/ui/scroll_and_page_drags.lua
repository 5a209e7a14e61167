-- A vertical page holding a horizontal strip (VHScrollRect) and a pager (ScrollPage), built by code and
-- driven by drags through the event system: each drag goes to the view along whose axis it moves, and
-- the pager snaps to the nearest page and reports the change.
-- expect-log: 页码不存在
return function(T)
    local V = VantoEngine
    local function vec(x, y) return V.Vector2.New(x, y) end
    local function centreOf(go)
        local r = V.RectGeometry.ScreenRect(go.transform)
        return vec(r.x + r.width / 2, r.y + r.height / 2)
    end
    local function ui(name, parent, size, ...)
        local go = V.GameObject.New(name, V.RectTransform, ...)
        go.transform:SetParent(parent)
        go.transform.sizeDelta = size
        return go
    end
    local root = V.GameObject.New("ScrollCanvas", V.RectTransform, V.Canvas)
    root.transform.anchorMin = vec(0, 0)
    root.transform.anchorMax = vec(1, 1)
    root.transform.sizeDelta = vec(0, 0)

    -- The vertical page: a 400x400 viewport over 400x1200 of content.
    local page = ui("Page", root.transform, vec(400, 400), V.UI.Image, V.UI.ScrollRect)
    local pageContent = ui("Content", page.transform, vec(400, 1200))
    pageContent.transform.anchoredPosition = vec(0, -400)
    local outer = page:GetComponent(V.UI.ScrollRect)
    outer.content = pageContent.transform
    outer.horizontal = false

    -- The strip inside it: 400x100 over 1200x100, scrolling horizontally.
    local strip = ui("Strip", page.transform, vec(400, 100), V.UI.Image)
    local inner = strip:AddComponent(App.UI.VHScrollRect)
    local stripContent = ui("Content", strip.transform, vec(1200, 100))
    stripContent.transform.anchoredPosition = vec(400, 0)
    inner.content = stripContent.transform
    inner.vertical = false
    inner:InitScroll(outer)
    T.eq(inner.isVertical, false, "the strip scrolls horizontally")
    T.frames(1)

    local centre = centreOf(strip)
    local function positions() return inner.horizontalNormalizedPosition, outer.verticalNormalizedPosition end
    local h0, v0 = positions()
    V.EventSystems.EventSystem.Drag(centre, vec(centre.x - 120, centre.y + 10), 6)
    local h1, v1 = positions()
    T.check(h1 ~= h0, "a sideways drag scrolls the strip")
    T.near(v1, v0, "a sideways drag leaves the page")
    T.check(inner.isSelf, "the sideways drag belonged to the strip")
    V.EventSystems.EventSystem.Drag(centre, vec(centre.x + 10, centre.y + 150), 6)
    local h2, v2 = positions()
    T.near(h2, h1, "an upward drag leaves the strip")
    T.check(v2 ~= v1, "an upward drag over the strip scrolls the page")
    T.eq(inner.isSelf, false, "the upward drag went to the page")

    -- The pager: five 300-wide pages in a 300-wide viewport.
    local pager = ui("Pager", root.transform, vec(300, 200), V.UI.Image, V.UI.ScrollRect)
    pager.transform.anchoredPosition = vec(0, -500)
    local pages = ui("Pages", pager.transform, vec(1500, 200))
    local scroll = pager:GetComponent(V.UI.ScrollRect)
    scroll.content = pages.transform
    scroll.vertical = false
    for i = 1, 5 do ui("P" .. i, pages.transform, vec(300, 200)) end
    local sp = App.UI.ScrollPage.GetScrollPage(pager.transform)
    sp:Init(4, 0)
    T.eq(#sp.posList, 5, "five pages")
    T.eq(sp.posList[1], 0, "the first page's position")
    T.eq(sp.posList[5], 1, "the last page's position")
    local changes = {}
    sp.OnPageChanged:AddListener(T.cb(function(index) changes[#changes + 1] = index end))

    sp:PageTo(2)
    T.waitFor(function() return sp.stopMove end, "the easing to page 2")
    T.near(scroll.horizontalNormalizedPosition, sp.posList[3], "the pager rests on page 2")
    T.eq(changes[1], 2, "OnPageChanged for PageTo")
    sp:PageTo(2)
    T.waitFor(function() return sp.stopMove end, "the easing to the same page")
    T.eq(#changes, 1, "PageTo of the current page raises nothing")
    sp:PageTo(5)
    sp:PageTo(-1)
    T.eq(#changes, 1, "PageTo outside the pages changes nothing")

    -- A drag of well over half a page (200 of 300) to the left ends on page 3.
    local c = centreOf(pager)
    V.EventSystems.EventSystem.Drag(c, vec(c.x - 200, c.y), 10)
    T.waitFor(function() return sp.stopMove end, "the snap after the drag")
    T.eq(sp.currentPageIndex, 3, "the page nearest to where the drag ended")
    T.eq(changes[#changes], 3, "OnPageChanged for the snap")
    T.near(scroll.horizontalNormalizedPosition, sp.posList[4], "the pager rests on page 3")
end
