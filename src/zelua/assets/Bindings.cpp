// Bundle manager, loaders, path map and bundle paths for scripts. Step routines cannot cross into Lua,
// so scripts poll a loader's isDone (or its progress) each frame.
#include "zelua/assets/Bindings.h"

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/script/Bind.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/Manifest.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::assets {

using vanto::script::Self;
using namespace AssetBundles;

namespace {

// A script's poll is its wait: what can finish at once does, as for a routine that awaits, so a local
// load is done in the frame it was asked for.
bool DoneNow(const ResourceAsyncOperation& o) {
    if (!o.IsDone() && vanto::FrameTimeLeft() > 0) o.AdvanceNow();
    return o.IsDone();
}

// The waitable members every loader and requester shows.
template <class T>
vanto::script::ClassBuilder<T> BindOperation(vanto::script::ClassBuilder<T> b) {
    return b.Property("isDone", [](Self<const T> o) { return DoneNow(*o); })
        .Property("progress", [](Self<const T> o) { return o->Progress(); })
        .Method("IsDone", [](Self<const T> o) { return DoneNow(*o); })
        .Method("Progress", [](Self<const T> o) { return o->Progress(); })
        .Method("MoveNext", [](Self<const T> o) { return !DoneNow(*o); })
        .Method("Dispose", [](Self<T> o) { o->Dispose(); });
}

void BindLoaders(vanto::script::Registry& reg) {
    BindOperation(reg.Class<ResourceAsyncOperation>("AssetBundles.ResourceAsyncOperation"));

    reg.Class<BaseAssetBundleAsyncLoader, ResourceAsyncOperation>("AssetBundles.BaseAssetBundleAsyncLoader")
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName)
        .Property("assetbundle", [](Self<const BaseAssetBundleAsyncLoader> l) { return l->assetbundle; });
    reg.Class<AssetBundleAsyncLoader, BaseAssetBundleAsyncLoader>("AssetBundles.AssetBundleAsyncLoader")
        .Property("Sequence", &AssetBundleAsyncLoader::Sequence)
        .Property("waitingCount", &AssetBundleAsyncLoader::waitingCount)
        .Property("waitingList", [](Self<const AssetBundleAsyncLoader> l) { return l->waitingList(); })
        .Property("bOnlyLoadHead", &AssetBundleAsyncLoader::bOnlyLoadHead)
        .StaticFunction("Get", &AssetBundleAsyncLoader::Get)
        .StaticFunction("Recycle", &AssetBundleAsyncLoader::Recycle, {"loader"})
        .Method("Init",
                [](Self<AssetBundleAsyncLoader> l, const std::string& name,
                   const std::optional<std::vector<std::string>>& dependances, std::optional<vanto::AssetType> type,
                   std::optional<bool> header) {
                    l->Init(name, dependances ? &*dependances : nullptr, type, header.value_or(false));
                },
                {"name", "dependances", "assetType", "_bOnlyLoadHead"})
        .Method("Update", &AssetBundleAsyncLoader::Update)
        .StaticProperty("PoolCount",
                        [] { return static_cast<int64_t>(AssetBundleAsyncLoader::PoolCount()); });

    reg.Class<BaseAssetAsyncLoader, ResourceAsyncOperation>("AssetBundles.BaseAssetAsyncLoader")
        .Property("asset", [](Self<const BaseAssetAsyncLoader> l) { return l->asset; });
    reg.Class<AssetAsyncLoader, BaseAssetAsyncLoader>("AssetBundles.AssetAsyncLoader")
        .Property("Sequence", &AssetAsyncLoader::Sequence)
        .Property("AssetName", [](Self<const AssetAsyncLoader> l) { return l->AssetName(); })
        .Property("assetbundleLoader", [](Self<const AssetAsyncLoader> l) { return l->assetbundleLoader(); })
        .StaticFunction("Get", &AssetAsyncLoader::Get)
        .StaticFunction("Recycle", &AssetAsyncLoader::Recycle, {"creater"})
        .Method("Init",
                [](Self<AssetAsyncLoader> l, const std::string& name, std::shared_ptr<vanto::Asset> asset) {
                    l->Init(name, std::move(asset));
                },
                {"assetName", "asset"})
        .Method("Init",
                [](Self<AssetAsyncLoader> l, const std::string& name,
                   std::shared_ptr<BaseAssetBundleAsyncLoader> loader) { l->Init(name, std::move(loader)); },
                {"assetName", "loader"})
        .Method("Update", &AssetAsyncLoader::Update)
        .StaticProperty("PoolCount", [] { return static_cast<int64_t>(AssetAsyncLoader::PoolCount()); });

    using R = ResourceWebRequester;
    reg.Class<R, ResourceAsyncOperation>("AssetBundles.ResourceWebRequester")
        .Property("Sequence", &R::Sequence)
        .Property("noCache", &R::noCache)
        .Property("assetbundleName", [](Self<const R> r) { return r->assetbundleName(); })
        .Property("url", [](Self<const R> r) { return r->url(); })
        .Property("ab", &R::ab)
        .Property("onlyHeader", &R::onlyHeader, &R::set_onlyHeader)
        .Property("bManifest", &R::bManifest)
        .Property("sABTmp", [](Self<const R> r) { return r->sABTmp(); })
        .StaticProperty("bCrypt", &R::bCrypt)
        .Property("error", &R::error)
        .Property("text", &R::text)
        .Property("bytes",
                  [](Self<const R> r) -> std::optional<std::vector<uint8_t>> {
                      if (const auto* b = r->bytes()) return *b;
                      return std::nullopt;
                  })
        .Property("assetbundle", &R::assetbundle)
        .Method("Start", &R::Start)
        .StaticFunction("Get", &R::Get)
        .StaticFunction("Recycle", &R::Recycle, {"creater"})
        .Method("Init", &R::Init, {"name", "url", "noCache", "_bManifest", "ab", "onlyHeader"})
        .Method("Update", &R::Update)
        .StaticProperty("PoolCount", [] { return static_cast<int64_t>(R::PoolCount()); });
}

void BindPaths(vanto::script::Registry& reg) {
    using U = AssetBundleUtility;
    reg.Class<U>("AssetBundles.AssetBundleUtility")
        .StaticProperty("PackageRoot", [] { return std::string(U::kPackageRoot); })
        .StaticFunction("GetStreamingAssetsFilePath",
                        [](const std::string& p, std::optional<bool> www, std::optional<std::string> folder) {
                            return U::GetStreamingAssetsFilePath(p, www.value_or(false), folder.value_or(""));
                        },
                        {"assetPath", "wwwUrl", "sFolderName"})
        .StaticFunction("GetStreamingAssetsDataPath", &U::GetStreamingAssetsDataPath, {"assetPath"})
        .StaticFunction("GetPersistentDataPath",
                        [](std::optional<std::string> p) { return U::GetPersistentDataPath(p.value_or("")); },
                        {"assetPath"})
        .StaticFunction("GetPersistentFilePath",
                        [](std::optional<std::string> p, std::optional<bool> www) {
                            return U::GetPersistentFilePath(p.value_or(""), www.value_or(false));
                        },
                        {"assetPath", "wwwUrl"})
        .StaticFunction("CheckPersistentFileExsits", &U::CheckPersistentFileExsits, {"filePath"})
        .StaticFunction("GetAssetBundleFileUrl",
                        [](const std::string& p, std::optional<bool> www) {
                            return U::GetAssetBundleFileUrl(p, www.value_or(false));
                        },
                        {"filePath", "wwwUrl"})
        // A nil path gives what null gives: no bundle name, and the bare package root.
        .StaticFunction("AssetBundlePathToAssetBundleName",
                        [](const std::optional<std::string>& p) {
                            return U::AssetBundlePathToAssetBundleName(p.value_or(""));
                        },
                        {"assetPath"})
        .StaticFunction("PackagePathToAssetsPath",
                        [](const std::optional<std::string>& p) { return U::PackagePathToAssetsPath(p.value_or("")); },
                        {"assetPath"})
        .StaticFunction("IsPackagePath", &U::IsPackagePath, {"assetPath"})
        .StaticFunction("AssetsPathToPackagePath", &U::AssetsPathToPackagePath, {"assetPath"});

    using M = AssetsPathMapping;
    reg.Class<M>("AssetBundles.AssetsPathMapping")
        .Constructor<>()
        .StaticProperty("PATTREN", [] { return std::string(M::PATTREN); })
        .Property("AssetName", [](Self<const M> m) { return m->AssetName(); })
        .Property("AssetbundleName", [](Self<const M> m) { return m->AssetbundleName(); })
        .Method("Initialize",
                [](Self<M> m, const std::optional<std::string>& content) { m->Initialize(content.value_or("")); },
                {"content"})
        .Method("MapAssetPath",
                [](Self<const M> m, const std::string& path, std::optional<std::string>& ab,
                   std::optional<std::string>& asset) { return m->MapAssetPath(path, ab, asset); },
                {"assetPath", "assetbundleName", "assetName"})
        .Method("GetAllAssetNames",
                [](Self<const M> m, const std::string& ab) { return m->GetAllAssetNames(ab); },
                {"assetbundleName"})
        .Method("GetAssetBundleName",
                [](Self<const M> m, const std::string& asset) { return m->GetAssetBundleName(asset); },
                {"assetName"})
        .Property("Count", [](Self<const M> m) { return static_cast<int64_t>(m->Count()); });
}

void BindManager(vanto::script::Registry& reg) {
    using M = AssetBundleManager;
    auto b = reg.Class<M, vanto::Behaviour>("AssetBundles.AssetBundleManager");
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
                [](Self<M> m, const vanto::AssetBundleManifest* manifest) { m->ComputeABNamesWithHash(manifest); },
                {"manifest"})
        .Method("GetABNameWithHash", &M::GetABNameWithHash, {"sAB"})
        .Method("GetCurrentAssetBundleName", &M::GetCurrentAssetBundleName, {"sABName"})
        .Method("MapAssetPath",
                [](Self<const M> m, const std::string& path, std::optional<std::string>& ab,
                   std::optional<std::string>& asset) { return m->MapAssetPath(path, ab, asset); },
                {"assetPath", "assetbundleName", "assetName"})
        // Bundle cache and residency.
        .Method("IsAssetBundleLoaded", &M::IsAssetBundleLoaded, {"assetbundleName"})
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
                    m->AddAssetCacheByAB(ab, postfix.value_or(""), type, header.value_or(false));
                },
                {"assetbundleName", "postfix", "AssetType", "bOnlyLoadHeader"})
        .Method("AddAssetbundleAssetsCache",
                [](Self<M> m, const std::string& ab, std::optional<std::string> postfix,
                   std::optional<vanto::AssetType> type, std::optional<bool> header) {
                    m->AddAssetbundleAssetsCache(ab, postfix.value_or(""), type, header.value_or(false));
                },
                {"assetbundleName", "postfix", "AssetType", "bOnlyLoadHeader"})
        // Loading and requests.
        .Method("LoadAssetBundleAsync",
                [](Self<M> m, const std::string& name, std::optional<vanto::AssetType> type,
                   std::optional<bool> header) {
                    return m->LoadAssetBundleAsync(name, type, header.value_or(false));
                },
                {"assetbundleName", "assetType", "bOnlyLoadHeader"})
        .Method("LoadAssetAsync",
                [](Self<M> m, const std::string& path, std::optional<vanto::AssetType> type) {
                    return m->LoadAssetAsync(path, type);
                },
                {"assetPath", "assetType"})
        .Method("CreateAssetBundleAsync",
                [](Self<M> m, const std::string& name, std::optional<bool> header) {
                    return m->CreateAssetBundleAsync(name, header.value_or(false));
                },
                {"assetbundleName", "bOnlyHeader"})
        .Method("GetAssetBundleAsyncCreater", &M::GetAssetBundleAsyncCreater, {"assetbundleName"})
        .Method("RequestAssetBundleAsync",
                [](Self<M> m, const std::string& name, std::optional<bool> manifest) {
                    return m->RequestAssetBundleAsync(name, manifest.value_or(false));
                },
                {"assetbundleName", "_bManifest"})
        .Method("RequestAssetFileAsync",
                [](Self<M> m, const std::string& path, std::optional<bool> streamingOnly) {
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
        .Method("CleanABTmp", &M::CleanABTmp)
        // Clean-ups and unloading.
        .Method("ClearAssetsCache", &M::ClearAssetsCache, {"bClearAll"})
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
}

}  // namespace

void RegisterBindings(vanto::script::Registry& reg) {
    BindLoaders(reg);
    BindPaths(reg);
    BindManager(reg);
}

}  // namespace zelua::assets
