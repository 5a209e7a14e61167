-- A build whose bundle files carry content hashes: in-use detection, preloading and the unused-bundle
-- clean-up must find a bundle's assets although the cache keys bundles by their stored names.
-- channel: OnlineWeChatVomu
return function(T)
    local mgr = AssetBundles.AssetBundleManager.Instance
    T.check(NSGameConfig.GameConfig.bUseAppendHashToAssetBundleName, "this build appends hashes to bundle names")
    local logical = "ui/emoji.assetbundle"
    local stored = mgr:GetCurrentAssetBundleName(logical)
    T.check(stored ~= logical and string.find(stored, "^ui/emoji_%x+%.assetbundle$"),
        "the stored name carries the hash: " .. stored)
    mgr:ComputeABNamesWithHash(mgr.curManifest.assetbundleManifest)  -- rebuilding gives the same table
    T.eq(mgr:GetABNameWithHash(logical), stored, "the hash name table after a rebuild")

    -- Loading preloads every asset of the bundle into the cache (by its logical name in the path map).
    local loader = mgr:LoadAssetBundleAsync(logical)
    T.waitFor(function() return loader.isDone end, "the bundle to load")
    loader:Dispose()
    T.check(mgr:IsAssetBundleLoaded(stored), "the bundle is cached under its stored name")
    T.check(mgr:IsAssetLoaded("UI/Emoji/smile.png"), "preloading put smile.png into the cache")
    T.check(mgr:IsAssetLoaded("UI/Emoji/heart.png"), "preloading put heart.png into the cache")

    -- A script holds one of the bundle's textures, as a screen showing it would.
    local shown = mgr:GetAssetCache("UI/Emoji/smile.png")
    T.check(shown, "the texture from the cache")
    T.collect()
    T.check(mgr:IsAssetUse(logical), "IsAssetUse by the logical name while a texture is shown")
    T.check(mgr:IsAssetUse(stored), "IsAssetUse by the stored name while a texture is shown")
    mgr:ClearUnusedAssBundleCache()
    T.check(mgr:IsAssetBundleLoaded(logical), "a bundle whose texture is shown stays loaded")
    T.eq(shown.width, 8, "the shown texture still reads")

    shown = nil
    T.collect()
    T.eq(mgr:IsAssetUse(logical), false, "IsAssetUse once nothing shows the bundle's assets")
    mgr:ClearUnusedAssBundleCache()
    T.eq(mgr:IsAssetBundleLoaded(logical), false, "the unused bundle is unloaded")
end
