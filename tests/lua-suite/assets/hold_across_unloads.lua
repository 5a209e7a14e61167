-- A script that keeps an asset it took from the cache: the asset stays alive and in use across frames,
-- collections and clean-ups, and is released only when the script lets go of it.
-- expect-log: 尝试卸载:Data/notes.txt成功!
return function(T)
    local mgr = AssetBundles.AssetBundleManager.Instance
    local path = "Data/notes.txt"
    local mapped, bundle = mgr:MapAssetPath(path)
    T.check(mapped, "the path map knows " .. path)

    local loader = mgr:LoadAssetBundleAsync(bundle)
    T.waitFor(function() return loader.isDone end, "the bundle to load")
    loader:Dispose()

    local asset = mgr:GetAssetCache(path)
    T.check(asset, "GetAssetCache gives the asset")
    T.collect()
    T.frames(3)
    T.eq(asset.text, "notes for the suite", "the held asset's text after frames and a collection")
    T.check(not VantoEngineObjectExtention.IsNull(asset), "the held asset is not null")
    T.check(mgr:IsOneAssetUse(path), "IsOneAssetUse while the script holds the asset")
    T.check(mgr:IsAssetUse(bundle), "IsAssetUse of its bundle while the script holds the asset")
    T.eq(mgr:TryUnloadAsset(path), false, "TryUnloadAsset of a held asset")

    mgr:ClearUnusedAssetCache()
    mgr:ClearUnusedAssBundleCache()
    T.check(mgr:IsAssetLoaded(path), "the held asset survives ClearUnusedAssetCache")
    T.check(mgr:IsAssetBundleLoaded(bundle), "a bundle with a held asset survives ClearUnusedAssBundleCache")
    T.eq(mgr:GetAssetCache(path), asset, "the cache hands out the same asset")

    -- A loader's asset is held the same way.
    local other = mgr:LoadAssetAsync("Data/other.txt")
    T.waitFor(function() return other.isDone end, "the asset loader")
    local otherAsset = other.asset
    other:Dispose()
    T.collect()
    T.frames(2)
    T.eq(otherAsset.text, "second note", "an asset taken from a loader, frames later")

    -- Let go: the next collection frees it, and the cache and bundle can be cleared.
    asset = nil
    T.collect()
    T.frames(1)
    T.eq(mgr:IsOneAssetUse(path), false, "IsOneAssetUse once the script let go")
    T.eq(mgr:TryUnloadAsset(path), true, "TryUnloadAsset once the script let go")
    mgr:ClearUnusedAssBundleCache()
    T.eq(mgr:IsAssetBundleLoaded(bundle), false, "the unused bundle is unloaded")

    -- Unloading a bundle together with its assets destroys even a held asset: it reads as null.
    local again = mgr:LoadAssetBundleAsync(bundle)
    T.waitFor(function() return again.isDone end, "the bundle to load again")
    again:Dispose()
    local held = mgr:GetAssetCache(path)
    T.check(held and mgr:IsOneAssetUse(path), "the reloaded asset is in use")
    mgr:UnloadAB(path)
    T.check(VantoEngineObjectExtention.IsNull(held), "an asset destroyed with its bundle reads as null")
    T.raises(function() return held.text end, "destroyed", "reading a destroyed asset")
    T.eq(otherAsset.text, "second note", "an asset of another bundle is untouched")
end
