-- A screen from a template in a bundle: loaded, copied under a canvas twice, found by path, clicked
-- through, scrolled; the template's copies are independent of each other.
return function(T)
    local V = VantoEngine
    local ES = V.EventSystems.EventSystem
    local mgr = AssetBundles.AssetBundleManager.Instance
    local loader = mgr:LoadAssetAsync("Prefabs/Dialogs/Dialog.prefab")
    T.waitFor(function() return loader.isDone end, "the template to load")
    local template = loader.asset
    loader:Dispose()
    T.check(template ~= nil, "the template")
    T.eq(template.rootName, "Dialog", "the template's root")

    local canvas = V.GameObject.New("SuiteCanvas", V.RectTransform, V.Canvas)
    local first = V.Object.Instantiate(template, canvas.transform)
    local second = V.Object.Instantiate(template, canvas.transform)
    T.eq(first.name .. " " .. first.transform.parent.name, "Dialog SuiteCanvas", "the copy's name and parent")
    -- The second stands to the right of the first.
    second.transform.anchoredPosition = V.Vector2.New(300, 0)
    T.frames(1)

    local w, h = V.Screen.width, V.Screen.height
    local counts = {0, 0}
    for i, d in ipairs({first, second}) do
        local button = d.transform:Find("Panel/OK"):GetComponent(V.UI.Button)
        button.onClick:AddListener(T.cb(function() counts[i] = counts[i] + 1 end))
    end
    ES.Click(V.Vector2.New(w / 2 - 100, h / 2 - 150))  -- the first one's button (its left part)
    ES.Click(V.Vector2.New(w / 2 + 350, h / 2 - 150))  -- the second one's
    ES.Click(V.Vector2.New(w / 2 + 350, h / 2 - 150))
    T.eq(counts[1] .. "/" .. counts[2], "1/2", "clicks on the two copies")

    -- Each list scrolls its own rows; outside its viewport the mask hides them from the pointer.
    local content = first.transform:Find("Panel/List/Content")
    T.eq(ES.RaycastAll(V.Vector2.New(w / 2 - 100, h / 2 + 50))[1].name, "Row1", "the first list shows")
    T.eq(ES.RaycastAll(V.Vector2.New(w / 2 - 100, h / 2 - 70))[1].name, "Panel", "below the first list")
    ES.Drag(V.Vector2.New(w / 2 - 100, h / 2 + 20), V.Vector2.New(w / 2 - 100, h / 2 + 160), 4)
    T.check(content.anchoredPosition.y > 100, "the first list scrolled")
    T.eq(second.transform:Find("Panel/List/Content").anchoredPosition.y, 0.0, "the second list stayed")
    T.eq(ES.RaycastAll(V.Vector2.New(w / 2 - 100, h / 2 + 50))[1].name, "Row2", "the first list shows after the drag")
end
