-- A list of rows built by script stacks itself in a vertical layout, and its content, sized to fit,
-- grows with every row; a horizontal bar shares its width by flexible sizes; a grid from a template
-- fills rows from the top left and sizes itself to them.
return function(T)
    T.requires(VantoEngine.UI.VerticalLayout, "layout groups (VantoEngine.UI.VerticalLayout)")
    local V = VantoEngine
    local UI = V.UI
    local function vec(x, y) return V.Vector2.New(x, y) end
    local function ui(name, parent, w, h, ...)
        local go = V.GameObject.New(name, V.RectTransform, ...)
        go.transform:SetParent(parent)
        go.transform.sizeDelta = vec(w, h)
        return go
    end
    local canvas = V.GameObject.New("LayoutCanvas", V.RectTransform, V.Canvas)

    -- The list: content pinned to the top of a 300x200 view.
    local view = ui("View", canvas.transform, 300, 200, UI.Image, UI.ScrollRect)
    local content = ui("Content", view.transform, 300, 0)
    content.transform.anchorMin = vec(0, 1)
    content.transform.anchorMax = vec(1, 1)
    content.transform.pivot = vec(0.5, 1)
    content.transform.sizeDelta = vec(0, 0)
    local list = content:AddComponent(UI.VerticalLayout)
    list:SetPadding(8, 8, 6, 6)
    list.spacing = 4
    list.expandChildHeight = false
    local fit = content:AddComponent(UI.SizeFitter)
    fit.heightFit = UI.SizeFitter.Fit.Preferred
    local scroll = view:GetComponent(UI.ScrollRect)
    scroll.content = content.transform
    scroll.horizontal = false

    local function addRow(i)
        local row = ui("Row" .. i, content.transform, 10, 10, UI.Image, UI.LayoutSize)
        row:GetComponent(UI.LayoutSize).preferredHeight = 40
        return row
    end
    for i = 1, 3 do addRow(i) end
    T.frames(1)
    T.near(content.transform.rect.height, 6 + 3 * 40 + 2 * 4 + 6, "the content fits three rows")
    local top = V.RectGeometry.ScreenRect(content.transform)
    for i = 1, 3 do
        local r = V.RectGeometry.ScreenRect(content.transform:Find("Row" .. i))
        T.near(top.y + top.height - (r.y + r.height), 6 + (i - 1) * 44, "row " .. i .. " stacks below the one before")
        T.near(r.width, 300 - 16, "row " .. i .. " spans the content less the padding")
    end
    -- More rows: the content grows and the view can scroll to the last one.
    for i = 4, 10 do addRow(i) end
    UI.LayoutSystem.Rebuild()  -- sizes are wanted before the frame's own layout pass
    T.near(content.transform.rect.height, 6 + 10 * 40 + 9 * 4 + 6, "the content grows with the rows")
    T.near(UI.LayoutSystem.GetPreferredSize(content.transform, 1), 448, "the list's preferred height")
    scroll.verticalNormalizedPosition = 0
    T.frames(1)
    local last = V.RectGeometry.ScreenRect(content.transform:Find("Row10"))
    local viewRect = V.RectGeometry.ScreenRect(view.transform)
    T.near(last.y, viewRect.y + 6, "at the end the last row shows above the bottom padding")

    -- A bar whose children share the space left by their preferred widths, 1:3.
    local bar = ui("Bar", canvas.transform, 400, 50)
    local stack = bar:AddComponent(UI.HorizontalLayout)
    stack.expandChildWidth = false
    local a = ui("A", bar.transform, 10, 10, UI.LayoutSize):GetComponent(UI.LayoutSize)
    a.preferredWidth = 40
    a.flexibleWidth = 1
    local b = ui("B", bar.transform, 10, 10, UI.LayoutSize):GetComponent(UI.LayoutSize)
    b.preferredWidth = 40
    b.flexibleWidth = 3
    T.frames(1)
    T.near(bar.transform:Find("A").rect.width, 40 + 80, "the first takes a quarter of the rest")
    T.near(bar.transform:Find("B").rect.width, 40 + 240, "the second three quarters")

    -- The grid template: four 100x60 cells in rows of three, padded by 10 and 5 apart.
    local mgr = AssetBundles.AssetBundleManager.Instance
    local loader = mgr:LoadAssetAsync("Prefabs/Layout/Shelf.prefab")
    T.waitFor(function() return loader.isDone end, "the shelf template")
    local shelf = V.Object.Instantiate(loader.asset, canvas.transform)
    loader:Dispose()
    T.frames(1)
    T.near(shelf.transform.rect.height, 10 + 60 + 5 + 60 + 10, "two rows of cells")
    local area = V.RectGeometry.ScreenRect(shelf.transform)
    local fourth = V.RectGeometry.ScreenRect(shelf.transform:Find("Item4"))
    T.near(fourth.x - area.x, 10, "the fourth cell starts the second row")
    T.near(area.y + area.height - (fourth.y + fourth.height), 10 + 65, "below the first")
    T.near(shelf.transform:Find("Note").sizeDelta.x, 50, "an element that ignores layout keeps its size")
    T.eq(shelf:GetComponent(UI.GridLayout).fill, UI.GridLayout.Fill.Columns, "the template's fill")
end
