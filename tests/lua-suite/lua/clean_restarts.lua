-- A game that builds its screens (from a template and by code, one kept across scene loads, one hung
-- under a framework object, a web request under way) and restarts Lua twenty times: each restart
-- takes the old machine's objects with it, so every start finds the scene as the first one did.
return function(T)
    local V = VantoEngine
    local Prefs = V.StoredPreferences
    local run = Prefs.GetInt("clean.runs", 0) + 1
    Prefs.SetInt("clean.runs", run)

    local loader = AssetBundles.AssetBundleManager.Instance:LoadAssetAsync("Prefabs/Dialogs/Dialog.prefab")
    T.waitFor(function() return loader.isDone end, "the template to load")
    local template = loader.asset
    loader:Dispose()
    local canvas = V.GameObject.New("GameCanvas", V.RectTransform, V.Canvas)
    local dialog = V.Object.Instantiate(template, canvas.transform)
    local list = V.GameObject.New("List", V.RectTransform)
    list.transform:SetParent(canvas.transform)
    for i = 1, 10 do
        V.GameObject.New("Row" .. i, V.RectTransform, V.UI.Image, V.UI.Button).transform:SetParent(list.transform)
    end
    V.Object.DontDestroyOnLoad(V.GameObject.New("GameState"))
    local boot = V.GameObject.Find("Boot")
    V.GameObject.New("GameHelper").transform:SetParent(boot.transform)
    -- A request's helper object goes once it is answered: counted after that, so the counts do not
    -- depend on how fast the server is.
    local answered = false
    SimpleHttp.HttpGet(T.config.http .. "/text", nil, nil, function() answered = true end, 5)
    T.waitFor(function() return answered end, "the answer")
    T.frames(1)

    local objects = #V.Object.FindObjectsOfType(V.GameObject, true)
    local graphics = #V.Object.FindObjectsOfType(V.UI.Graphic, true)
    T.eq(#V.Object.FindObjectsOfType(V.UI.Button), 10 + #dialog:GetComponentsInChildren(V.UI.Button, true),
        "the buttons of this start")
    if run == 1 then
        Prefs.SetInt("clean.objects", objects)
        Prefs.SetInt("clean.graphics", graphics)
        T.log("first start: " .. objects .. " objects, " .. graphics .. " graphics")
    else
        T.eq(objects, Prefs.GetInt("clean.objects", -1), "scene objects at start " .. run)
        T.eq(graphics, Prefs.GetInt("clean.graphics", -1), "graphics at start " .. run)
    end
    T.check(boot == V.GameObject.Find("Boot"), "the framework's own objects stay")
    if run <= 20 then
        SimpleHttp.HttpGet(T.config.http .. "/text", nil, nil, function() end, 5)  -- under way at the restart
        ZeluaManager.Instance:Restart()
        T.waitFor(function() return false end, "restart " .. run, 60)
    end
    T.eq(run, 21, "starts")
end
