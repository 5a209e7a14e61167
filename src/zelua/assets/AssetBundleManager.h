#pragma once
// The one owner of loaded bundles and of the assets taken from them. Bundles stay loaded until an
// explicit unload; an asset counts as in use exactly while something outside the cache holds it.
// Every frame the manager runs three passes in a fixed order: web requests, bundle loaders, asset loaders.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/core/Routine.h"
#include "zelua/assets/AssetAsyncLoader.h"
#include "zelua/assets/AssetsPathMapping.h"
#include "zelua/assets/ObjectPool.h"
#include "zelua/assets/ResourceWebRequester.h"
#include "zelua/assets/WeakReference.h"
#include "zelua/singleton/MonoSingleton.h"

namespace vanto {
class AssetBundle;
class AssetBundleManifest;
}  // namespace vanto

namespace AssetBundles {

class Manifest;

class AssetBundleManager : public zelua::singleton::MonoSingleton<AssetBundleManager> {
  public:
    static constexpr int MAX_ASSETBUNDLE_CREATE_NUM = 5;
    using Action = std::function<void(bool succeeded, bool needHotUpdate)>;

    AssetBundleManager();
    ~AssetBundleManager() override;

    // Lifecycle.
    vanto::Routine Initialize();
    // What the launch's check of the stored files already read: the manifest in force and, when the
    // stored path map was read, its text. The next Initialize takes them instead of reading them again.
    void AdoptCheckedFiles(std::shared_ptr<vanto::AssetBundleManifest> manifest, std::optional<std::string> mapText) {
        adoptedManifest_ = std::move(manifest);
        adoptedMapText_ = std::move(mapText);
    }
    vanto::Routine Cleanup();
    bool IsProsessRunning() const;

    // Names and paths.
    static constexpr const char* AssetBundlesName() { return "AssetBundles"; }
    static constexpr const char* ABTmp() { return "ABTmp"; }
    void ComputeABNamesWithHash(const vanto::AssetBundleManifest* manifest);
    // The same table, built without touching the manager (safe off the main thread).
    static std::unordered_map<std::string, std::string> ABNamesDictOf(const vanto::AssetBundleManifest* manifest);
    std::string GetABNameWithHash(const std::string& sAB) const;
    std::string GetCurrentAssetBundleName(const std::string& sABName) const;
    bool MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName) const;
    std::optional<std::string> DownloadUrl() const;
    const std::shared_ptr<Manifest>& curManifest() const { return m_Manifest; }
    const std::shared_ptr<AssetsPathMapping>& pathMapping() const { return m_AssetsPathMapping; }

    // Bundle cache.
    bool IsAssetBundleLoaded(const std::string& assetbundleName) const;
    std::shared_ptr<vanto::AssetBundle> GetAssetBundleCache(const std::string& assetbundleName) const;
    void AddAssetBundleCache(const std::string& assetbundleName,
                             std::shared_ptr<vanto::AssetBundle> assetbundle);
    void RemoveAssetBundleCache(const std::string& assetbundleName);

    // Residency.
    void SetAssetBundleResident(const std::string& assetbundleName, bool resident);
    bool IsAssetBundleResident(const std::string& assetbundleName) const;
    void SetOneUnloadAB(const std::string& sABName);
    void SetUnloadAB();
    vanto::Routine AddAssetBundleResident();

    // Asset cache.
    bool IsAssetLoaded(const std::string& assetName) const;
    bool IsOneAssetUse(const std::string& assetName) const;
    bool IsAssetUse(const std::string& assetbundleName) const;
    std::shared_ptr<vanto::Asset> GetAssetCache(const std::string& assetName);
    // The asset of a loaded bundle as the given type (a picture as a sprite); null when not loaded.
    std::shared_ptr<vanto::Asset> LoadTypedAsset(const std::string& assetName, vanto::AssetType type);
    void AddAssetCache(const std::string& assetName, const std::shared_ptr<vanto::Asset>& asset);
    void AddAssetCacheByAB(const std::string& assetbundleName, const std::string& postfix,
                           std::optional<vanto::AssetType> AssetType, bool bOnlyLoadHeader);
    void AddAssetbundleAssetsCache(const std::string& assetbundleName, const std::string& postfix,
                                   std::optional<vanto::AssetType> AssetType, bool bOnlyLoadHeader) {
        AddAssetCacheByAB(assetbundleName, postfix, AssetType, bOnlyLoadHeader);
    }

    // Loading.
    std::shared_ptr<BaseAssetBundleAsyncLoader> LoadAssetBundleAsync(
        const std::string& assetbundleName, std::optional<vanto::AssetType> assetType = {},
        bool bOnlyLoadHeader = false);
    std::shared_ptr<BaseAssetAsyncLoader> LoadAssetAsync(const std::string& assetPath,
                                                         std::optional<vanto::AssetType> assetType = {});

    // Requests. Operations other than CreateAssetBundleAsync and DownloadAssetFileAsync throw
    // std::logic_error for a name that is still pending.
    bool CreateAssetBundleAsync(const std::string& assetbundleName, bool bOnlyHeader = false);
    std::shared_ptr<ResourceWebRequester> GetAssetBundleAsyncCreater(
        const std::string& assetbundleName) const;
    std::shared_ptr<ResourceWebRequester> RequestAssetBundleAsync(const std::string& assetbundleName,
                                                                  bool _bManifest = false);
    std::shared_ptr<ResourceWebRequester> RequestAssetFileAsync(const std::string& filePath,
                                                                bool streamingAssetsOnly = false);
    std::shared_ptr<ResourceWebRequester> DownloadAssetFileAsync(const std::string& filePath,
                                                                 bool bManifest = false);
    std::shared_ptr<ResourceWebRequester> DownloadAssetBundleAsync(const std::string& filePath,
                                                                   bool bManifest = false) {
        return DownloadAssetFileAsync(filePath, bManifest);
    }
    std::shared_ptr<ResourceWebRequester> DownloadWebResourceAsync(const std::string& url);
    void CleanABTmp();

    // Clean-up and unloading.
    void ClearAssetsCache(bool bClearAll);
    void ClearAssetsCacheExcludeLua();
    void ClearUnusedAssetCache();
    void ClearUnusedAssBundleCache();
    void CleanAssetAndAssetBundleCache(bool bClearAll);
    void ClearAssetBundleCache();
    void ClearAllResource();
    void UnloadAB(const std::string& assetPath);
    bool TryUnloadAsset(const std::string& assetPath);
    void UnloadAsset(const std::string& assetPath);
    void UnloadNotUseAB();

    // Kept for scripts; they do nothing and report nothing done.
    bool UnloadAssetBundle(const std::string&, bool, bool, bool) { return false; }
    bool UnloadUnusedAssetBundle(const std::string&, bool, bool) { return false; }
    int UnloadAllUnusedResidentAssetBundles(bool, bool) { return 0; }
    void ResetShader(const std::shared_ptr<vanto::Object>&) {}
    void ResetWebRequestIndex() {}

    // Hot update check and application control.
    bool CheckNeedHotUpdate(Action action);
    vanto::Routine DownloadLocalServerResVersion(Action action);
    void QuitApp(int nType);
    void RestartApp();

    void LogAsset() const;

    // State, in declaration order; readable for diagnostics and tests.
    std::shared_ptr<Manifest> m_Manifest;
    std::shared_ptr<AssetsPathMapping> m_AssetsPathMapping;
    std::unordered_set<std::string> m_AssetbundleResident;
    std::unordered_map<std::string, std::shared_ptr<vanto::AssetBundle>> assetbundlesCaching;
    std::unordered_map<std::string, std::shared_ptr<WeakReference>> assetsCaching;
    std::unordered_map<std::string, std::shared_ptr<ResourceWebRequester>> webRequesting;
    std::deque<std::shared_ptr<ResourceWebRequester>> webRequesterQueue;
    std::vector<std::shared_ptr<ResourceWebRequester>> prosessingWebRequester;
    std::vector<std::shared_ptr<AssetBundleAsyncLoader>> prosessingAssetBundleAsyncLoader;
    std::vector<std::shared_ptr<AssetAsyncLoader>> prosessingAssetAsyncLoader;
    std::vector<std::string> tmpStringList;
    std::unordered_map<std::string, std::string> ABNamesDict;
    bool IsInitialized = false;

    // The per-frame step; the engine calls it through Update.
    void Step();
    // The late pass, after the frame's updates and routines: starts what they queued, so a request
    // slot freed in a frame is taken again in that frame, and finishes what completes at once (local
    // files), with the loaders waiting on it.
    void LateStep();
    // The late pass for a routine about to wait on one of the manager's operations; nothing while a
    // pass is running.
    void AdvanceAwaited();

  protected:
    void Update() override { Step(); }
    void LateUpdate() override { LateStep(); }

  private:
    void UpdateWebRequester();
    void StartQueuedRequests();
    void FinishRequest(const std::shared_ptr<ResourceWebRequester>& requester);
    void UpdateAssetBundleAsyncLoader();
    void UpdateAssetAsyncLoader();
    // How a queued request is taken: handed to its caller (noCache) or put in the bundle cache; the
    // manifest's fixed copy name; opened as a bundle.
    struct RequestKind {
        bool noCache = true;
        bool manifest = false;
        bool bundle = false;
    };
    std::shared_ptr<ResourceWebRequester> Enqueue(const std::string& name, std::string url, RequestKind kind);
    void SetOneUnloadAB(const std::string& sABName, std::unordered_set<std::string>& visited);
    void RemoveDeadAssetEntries();
    // The package paths of a bundle named by its logical or its stored name.
    const std::vector<std::string>& MappedAssetNames(const std::string& assetbundleName) const;

    // Stored name -> logical name over the path map's bundles, rebuilt when the map or the hash name
    // table changes.
    std::shared_ptr<vanto::AssetBundleManifest> adoptedManifest_;
    const vanto::AssetBundleManifest* namesFor_ = nullptr;  // the manifest ABNamesDict was last computed from
    std::optional<std::string> adoptedMapText_;
    // Built beside the frames with the path map (a large one takes longer than a frame).
    static std::unordered_map<std::string, std::string> StoredToLogicalOf(
        const AssetsPathMapping& map, const std::unordered_map<std::string, std::string>& names);
    void AdoptStoredToLogical(std::unordered_map<std::string, std::string> table);
    // Initialize's parts.
    struct LoadedTables;
    void ReleaseTablesBesideFrames();
    vanto::Routine BuildAdoptedTables(std::shared_ptr<LoadedTables> loaded, std::shared_ptr<AssetsPathMapping> mapping,
                                      std::optional<std::string> mapText,
                                      std::optional<std::unordered_map<std::string, std::string>> names);
    vanto::Routine ReadManifestBundle(std::shared_ptr<LoadedTables> loaded);
    vanto::Routine ReadPathMapBundle(std::shared_ptr<LoadedTables> loaded, std::shared_ptr<AssetsPathMapping> mapping);
    mutable std::unordered_map<std::string, std::string> storedToLogical_;
    mutable std::shared_ptr<AssetsPathMapping> storedToLogicalMap_;
    mutable size_t storedToLogicalSizes_[2] = {0, 0};
    bool stepping_ = false;  // in a pass over the queues, which a routine started from it must not re-enter
};

}  // namespace AssetBundles
