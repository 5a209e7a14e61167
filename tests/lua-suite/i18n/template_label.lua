-- A label copied from a template that names its language key: the copy localizes when asked.
return function(T)
    local V, LU = VantoEngine, LanguageUtil
    LU.LanguageManager.instance:InitJson(ZeluaManager.Instance:GetLanguageConfig())
    LU.LanguagePlayerPrefs.Language = LU.LanguageType.EN
    local mgr = AssetBundles.AssetBundleManager.Instance
    local loader = mgr:LoadAssetAsync("Prefabs/Labels/StartLabel.prefab")
    T.waitFor(function() return loader.isDone end, "the template")
    local template = loader.asset
    loader:Dispose()
    T.check(template, "the label template")

    local root = V.GameObject.New("LabelCanvas", V.RectTransform, V.Canvas)
    local label = V.Object.Instantiate(template, root.transform)
    local lt = label:GetComponent(LU.LanguageText)
    local text = label:GetComponent(V.UI.Text)
    T.check(lt and text, "the copy has its text and its LanguageText")
    T.eq(lt.nKey, 2, "the key from the template")
    T.eq(text.text, "?", "nothing localizes by itself")
    T.eq(lt:CheckHasLocalize(), true, "localizing the copy")
    T.eq(text.text, "Start", "the English text")
end
