/*
 * Makes the bundle manager callable from scripts. One builder is opened for the class, given the
 * singleton members, properties and name lookups, then passed by reference through three helpers
 * that append the cache, loading and clean-up methods to the same registration. Members that can
 * be exposed unchanged are bound by pointer, while lambdas take optionals for arguments a script
 * may leave out and settle the defaults before calling the manager. No state is held here.
 */
#include "zelua/assets/ClassBindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/Manifest.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::assets {

using namespace AssetBundles;
using vanto::script::Self;

namespace {

using M = AssetBundleManager;
using ManagerClass = vanto::script::ClassBuilder<M>;

// Bundle cache and residency.
void AddCaches(ManagerClass& b) {
    // The quoted names are plain strings, so renaming a C++ member does not rename what scripts
    // call, and a changed string still compiles. The names in braces follow the parameter order of
    // the bound function.
    b.Method("IsAssetBundleLoaded", &M::IsAssetBundleLoaded, {"assetbundleName"})
        .Method("GetAssetBundleCache", &M::GetAssetBundleCache, {"assetbundleName"})
        .Method("AddAssetBundleCache", &M::AddAssetBundleCache, {"assetbundleName", "assetbundle"})
        .Method("RemoveAssetBundleCache", &M::RemoveAssetBundleCache, {"assetbundleName"})
        .Method("SetAssetBundleResident", &M::SetAssetBundleResident, {"assetbundleName", "resident"})
        .Method("IsAssetBundleResident", &M::IsAssetBundleResident, {"assetbundleName"})
        .Method("SetOneUnloadAB", [](Self<M> m, const std::string& n) { m->SetOneUnloadAB(n); }, {"sABName"})
        .Method("SetUnloadAB", &M::SetUnloadAB)
        // Asset cache.
        .Method("IsAssetLoaded", &M::IsAssetLoaded, {"assetName"})
        .Method("IsOneAssetUse", &M::IsOneAssetUse, {"assetName"})
        .Method("IsAssetUse", &M::IsAssetUse, {"assetbundleName"})
        .Method("GetAssetCache", &M::GetAssetCache, {"assetName"})
        .Method("AddAssetCache", &M::AddAssetCache, {"assetName", "asset"})
        .Method("AddAssetCacheByAB",
                [](Self<M> m, const std::string& ab, std::optional<std::string> postfix,
                   std::optional<vanto::AssetType> type, std::optional<bool> header) {
                    // An omitted type is forwarded still empty, so the manager can tell "not
                    // given" from a chosen type. The other two lose that difference: a call with
                    // only a bundle name arrives as (ab, "", empty, false), the same as one
                    // passing an empty postfix and false.
                    m->AddAssetCacheByAB(ab, postfix.value_or(""), type, header.value_or(false));
                },
                {"assetbundleName", "postfix", "AssetType", "bOnlyLoadHeader"})
        .Method("AddAssetbundleAssetsCache",
                [](Self<M> m, const std::string& ab, std::optional<std::string> postfix,
                   std::optional<vanto::AssetType> type, std::optional<bool> header) {
                    // Uses the same argument order and defaults as AddAssetCacheByAB, so a script
                    // can swap one call for the other without touching its arguments. A default
                    // changed in one place has to be changed in both to keep that.
                    m->AddAssetbundleAssetsCache(ab, postfix.value_or(""), type, header.value_or(false));
                },
                {"assetbundleName", "postfix", "AssetType", "bOnlyLoadHeader"});
}

// Loading and requests.
void AddLoading(ManagerClass& b) {
    // The lambdas in this group return the manager's result, unlike the cache wrappers. Leaving
    // out a return would still compile, but the script would get nothing back from the call.
    b.Method("LoadAssetBundleAsync",
             [](Self<M> m, const std::string& name, std::optional<vanto::AssetType> type,
                std::optional<bool> header) {
                 // Only the header flag gets a default here; the type stays optional all the way
                 // to the manager.
                 return m->LoadAssetBundleAsync(name, type, header.value_or(false));
             },
             {"assetbundleName", "assetType", "bOnlyLoadHeader"})
        .Method("LoadAssetAsync",
                [](Self<M> m, const std::string& path, std::optional<vanto::AssetType> type) {
                    // No value_or here: replacing an omitted type with some fixed one would hide
                    // from the manager that the script gave none.
                    return m->LoadAssetAsync(path, type);
                },
                {"assetPath", "assetType"})
        .Method("CreateAssetBundleAsync",
                [](Self<M> m, const std::string& name, std::optional<bool> header) {
                    // The header flag is the second argument here but the third in
                    // LoadAssetBundleAsync, where the second place belongs to the asset type. The
                    // same positional arguments therefore cannot be reused between the two.
                    return m->CreateAssetBundleAsync(name, header.value_or(false));
                },
                {"assetbundleName", "bOnlyHeader"})
        .Method("GetAssetBundleAsyncCreater", &M::GetAssetBundleAsyncCreater, {"assetbundleName"})
        .Method("RequestAssetBundleAsync",
                [](Self<M> m, const std::string& name, std::optional<bool> manifest) {
                    // A script that gives only a name gets false, so a manifest request has to be
                    // asked for explicitly.
                    return m->RequestAssetBundleAsync(name, manifest.value_or(false));
                },
                {"assetbundleName", "_bManifest"})
        .Method("RequestAssetFileAsync",
                [](Self<M> m, const std::string& path, std::optional<bool> streamingOnly) {
                    // The flag limits the request to streaming assets and does not mark a
                    // manifest, so a true in second place means something else here than in the
                    // two download calls below.
                    return m->RequestAssetFileAsync(path, streamingOnly.value_or(false));
                },
                {"filePath", "streamingAssetsOnly"})
        .Method("DownloadAssetFileAsync",
                [](Self<M> m, const std::string& path, std::optional<bool> manifest) {
                    return m->DownloadAssetFileAsync(path, manifest.value_or(false));
                },
                {"filePath", "bManifest"})
        .Method("DownloadAssetBundleAsync",
                [](Self<M> m, const std::string& path, std::optional<bool> manifest) {
                    return m->DownloadAssetBundleAsync(path, manifest.value_or(false));
                },
                {"filePath", "bManifest"})
        .Method("DownloadWebResourceAsync", &M::DownloadWebResourceAsync, {"url"})
        .Method("CleanABTmp", &M::CleanABTmp);
}

// Clean-ups and unloading.
void AddCleanUpsAndControl(ManagerClass& b) {
    // A pointer to member carries no C++ default arguments, so bClearAll and the unload flags get
    // no fallback at this level. Making one optional for scripts takes a lambda with
    // std::optional, as in AddLoading.
    b.Method("ClearAssetsCache", &M::ClearAssetsCache, {"bClearAll"})
        .Method("ClearAssetsCacheExcludeLua", &M::ClearAssetsCacheExcludeLua)
        .Method("ClearUnusedAssetCache", &M::ClearUnusedAssetCache)
        .Method("ClearUnusedAssBundleCache", &M::ClearUnusedAssBundleCache)
        .Method("CleanAssetAndAssetBundleCache", &M::CleanAssetAndAssetBundleCache, {"bClearAll"})
        .Method("ClearAssetBundleCache", &M::ClearAssetBundleCache)
        .Method("ClearAllResource", &M::ClearAllResource)
        .Method("UnloadAB", &M::UnloadAB, {"assetPath"})
        .Method("TryUnloadAsset", &M::TryUnloadAsset, {"assetPath"})
        .Method("UnloadAsset", &M::UnloadAsset, {"assetPath"})
        .Method("UnloadNotUseAB", &M::UnloadNotUseAB)
        .Method("UnloadUnusedAssetBundle", &M::UnloadUnusedAssetBundle,
                {"assetbundleName", "unloadAllLoadedObjects", "unloadDependencies"})
        .Method("UnloadAllUnusedResidentAssetBundles", &M::UnloadAllUnusedResidentAssetBundles,
                {"unloadAllLoadedObjects", "unloadDependencies"})
        .Method("ResetShader", [](Self<M>, vanto::Object*) {}, {"obj"})
        .Method("ResetWebRequestIndex", &M::ResetWebRequestIndex)
        // Hot update check and application control.
        .Method("CheckNeedHotUpdate", &M::CheckNeedHotUpdate, {"action"})
        .Method("QuitApp", &M::QuitApp, {"nType"})
        .Method("RestartApp", &M::RestartApp)
        .Method("LogAsset", &M::LogAsset);
    ;
}

}  // namespace

void BindAssetBundleManager(vanto::script::Registry& reg) {
    // The string is the class name as registered for scripts. It keeps the AssetBundles namespace
    // of the C++ class, not the zelua::assets namespace of this function.
    auto b = reg.Class<M, vanto::Behaviour>("AssetBundles.AssetBundleManager");
    // Static values go out through getters that return by value, the two names as std::string
    // copies. curManifest and pathMapping take a const receiver and so can reach only const
    // members. MapAssetPath passes its two names as references to optionals, so the call can fill
    // or clear them beside its return value.
    zelua::singleton::BindMonoSingleton(b)
        .StaticProperty("MAX_ASSETBUNDLE_CREATE_NUM", [] { return M::MAX_ASSETBUNDLE_CREATE_NUM; })
        .StaticProperty("AssetBundlesName", [] { return std::string(M::AssetBundlesName()); })
        .StaticProperty("ABTmp", [] { return std::string(M::ABTmp()); })
        .Field("IsInitialized", &M::IsInitialized)
        .Property("IsProsessRunning", &M::IsProsessRunning)
        .Property("curManifest", [](Self<const M> m) { return m->curManifest(); })
        .Property("pathMapping", [](Self<const M> m) { return m->pathMapping(); })
        .Property("DownloadUrl", &M::DownloadUrl)
        .Method("ComputeABNamesWithHash",
                [](Self<M> m, const vanto::AssetBundleManifest* manifest) {
                    m->ComputeABNamesWithHash(manifest);
                },
                {"manifest"})
        .Method("GetABNameWithHash", &M::GetABNameWithHash, {"sAB"})
        .Method("GetCurrentAssetBundleName", &M::GetCurrentAssetBundleName, {"sABName"})
        .Method("MapAssetPath",
                [](Self<const M> m, const std::string& path, std::optional<std::string>& ab,
                   std::optional<std::string>& asset) { return m->MapAssetPath(path, ab, asset); },
                {"assetPath", "assetbundleName", "assetName"});
    // Each helper extends the builder opened above, so a helper that is not called here leaves its
    // whole group out of the script class.
    AddCaches(b);
    AddLoading(b);
    AddCleanUpsAndControl(b);
}

}  // namespace zelua::assets
