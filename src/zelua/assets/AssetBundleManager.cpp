/*
 * Loads asset bundles and the assets in them, and caches both: bundles by stored name, assets by
 * path as weak references. Initialize first gets the manifest and the path map, which lead from an
 * asset path to its bundle and dependencies. A load call then queues web requests and hands back a
 * pooled loader; Step and LateStep start the requests, cache finished bundles and let the loaders
 * finish. The clean-up methods drop entries or unload bundles, some of them sparing what is
 * resident or in use.
 */
#include "zelua/assets/AssetBundleManager.h"

#include "vanto/base/Trace.h"

#include <stdexcept>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/BackgroundJob.h"
#include "vanto/base/Text.h"
#include "vanto/core/Log.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/Manifest.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/URLSetting.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;
using zelua::config::BuildUtils;
using zelua::config::URLSetting;

namespace AssetBundles {

using NSGameConfig::GameConfig;

namespace {

constexpr std::string_view kLuaSuffix = ".lua.bytes";

// Starting points only: SetOneUnloadAB also marks the dependencies the manifest gives for them.
const char* const kResidentBundles[] = {
    "font/classicyahei_ttf.assetbundle",
    "font/sourcehansans_otf.assetbundle",
    "font/zhengruihei_ttf.assetbundle",
    "shaders.assetbundle",
    "ui/common.assetbundle",
    "ui/materials.assetbundle",
};

}  // namespace

// ---- lifecycle ----

AssetBundleManager::AssetBundleManager() {
    tmpStringList.reserve(10);
}

AssetBundleManager::~AssetBundleManager() = default;

// Reading a large manifest, its hash name table and the path map each take longer than a frame: they are
// built beside the frames and put in place at once when ready.
struct AssetBundleManager::LoadedTables {
    // The background jobs fill these fields while Initialize waits, and Initialize reads them
    // after it resumes, so there is no lock. Do not touch them while a job runs.
    std::shared_ptr<vanto::AssetBundle> bundle;
    std::shared_ptr<vanto::AssetBundleManifest> manifest;
    std::unordered_map<std::string, std::string> names;
    std::unordered_map<std::string, std::string> storedToLogical;
    // Set by ReadPathMapBundle alone. If it stays false and no map text was handed over,
    // Initialize ends before IsInitialized is set.
    bool mapRead = false;
};

// Releases the old tables, gets the manifest and the path map, puts the new tables in place and
// marks the resident bundles. Manifest and map text can each be handed over beforehand, which
// saves reading that bundle. Path lookups made meanwhile meet an empty map, not a null one.
vanto::Routine AssetBundleManager::Initialize() {
    // The launch's check built the hash name table of the manifest it hands over: taken, not built again.
    std::optional<std::unordered_map<std::string, std::string>> namesOfAdopted;
    // Must come before ReleaseTablesBesideFrames, which takes ABNamesDict away. Equal pointers
    // show that the table belongs to this very manifest.
    if (adoptedManifest_ && namesFor_ == adoptedManifest_.get()) namesOfAdopted = std::move(ABNamesDict);
    namesFor_ = nullptr;
    ReleaseTablesBesideFrames();
    m_Manifest = std::make_shared<Manifest>();
    m_AssetsPathMapping = std::make_shared<AssetsPathMapping>();
    // Taken once: after a commit the files are new and are read again.
    std::shared_ptr<vanto::AssetBundleManifest> adopted = std::move(adoptedManifest_);
    std::optional<std::string> adoptedMap = std::move(adoptedMapText_);
    adoptedManifest_.reset();
    adoptedMapText_.reset();

    auto loaded = std::make_shared<LoadedTables>();
    auto mapping = std::make_shared<AssetsPathMapping>();
    const bool manifestAdopted = adopted != nullptr;
    if (adopted) {
        loaded->manifest = std::move(adopted);
        co_await BuildAdoptedTables(loaded, mapping, adoptedMap, std::move(namesOfAdopted));
    } else {
        co_await ReadManifestBundle(loaded);
        if (!loaded->bundle) co_return;  // initialisation cannot complete without the manifest
    }
    m_Manifest->manifest = loaded->manifest;

    if (adoptedMap) {
        if (!manifestAdopted) {
            // A map handed over without its manifest: built here from the manifest just read.
            const auto job = vanto::BackgroundJob::Start([loaded, mapping, text = *adoptedMap] {
                mapping->Initialize(text);
                loaded->storedToLogical = StoredToLogicalOf(*mapping, loaded->names);
            });
            co_await job;
        }
    } else {
        co_await ReadPathMapBundle(loaded, mapping);
    }
    ABNamesDict = std::move(loaded->names);
    if (!adoptedMap && !loaded->mapRead) co_return;
    m_AssetsPathMapping = mapping;
    // Needs the new ABNamesDict and path map in place first, because it records the map's pointer
    // and both sizes for later comparison.
    AdoptStoredToLogical(std::move(loaded->storedToLogical));
    Logger::LogTakeTime("AssetBundleManager;Initialize;pathMapRequest;3");
    co_await AddAssetBundleResident();
    IsInitialized = true;
}

void AssetBundleManager::ReleaseTablesBesideFrames() {
    // The previous path map and name tables of a large game take longer than a frame to free.
    struct Previous {
        std::shared_ptr<AssetsPathMapping> map, mapOfTable;
        std::unordered_map<std::string, std::string> names, storedToLogical;
    };
    auto previous = std::make_shared<Previous>(Previous{std::move(m_AssetsPathMapping), std::move(storedToLogicalMap_),
                                                        std::move(ABNamesDict), std::move(storedToLogical_)});
    ABNamesDict.clear();
    storedToLogical_.clear();
    storedToLogicalSizes_[0] = storedToLogicalSizes_[1] = 0;
    // The job body is empty: its captured pointer is the sole owner of `Previous`, so the old
    // tables are released with the job's function and not here.
    vanto::BackgroundJob::Start([previous = std::move(previous)] {});
}

// Builds the tables for a manifest that was handed over. Without map text only the name table is
// made, and Initialize goes on to ReadPathMapBundle. Names passed in are used as they are.
vanto::Routine AssetBundleManager::BuildAdoptedTables(std::shared_ptr<LoadedTables> loaded,
                                                      std::shared_ptr<AssetsPathMapping> mapping,
                                                      std::optional<std::string> mapText,
                                                      std::optional<std::unordered_map<std::string, std::string>> names) {
    Logger::LogTakeTime("AssetBundleManager;Initialize;manifestRequest;3");
    // With the path map's text at hand too, both tables are built in one go.
    const bool reuse = names.has_value();
    if (names) loaded->names = std::move(*names);
    const auto job = vanto::BackgroundJob::Start([loaded, mapping, text = std::move(mapText), reuse] {
        if (!reuse) loaded->names = ABNamesDictOf(loaded->manifest.get());
        if (!text) return;
        mapping->Initialize(*text);
        loaded->storedToLogical = StoredToLogicalOf(*mapping, loaded->names);
    });
    co_await job;
}

// Fetches the manifest bundle and takes the manifest and the name table from it in a job. A null
// loaded->bundle afterwards is what tells Initialize to stop.
vanto::Routine AssetBundleManager::ReadManifestBundle(std::shared_ptr<LoadedTables> loaded) {
    auto manifestRequest = RequestAssetBundleAsync(AssetBundlesName(), !GameConfig::m_bCrypt());
    co_await manifestRequest;
    Logger::LogTakeTime("AssetBundleManager;Initialize;manifestRequest");
    const auto job = vanto::BackgroundJob::Start([manifestRequest, loaded] {
        loaded->bundle = manifestRequest->assetbundle();
        Manifest manifest;
        manifest.LoadFromAssetbundle(loaded->bundle);
        loaded->manifest = manifest.manifest;
        loaded->names = ABNamesDictOf(loaded->manifest.get());
    });
    co_await job;
    Logger::LogTakeTime("AssetBundleManager;Initialize;manifestRequest;3");
    manifestRequest->Dispose();
    // The manifest object stays in use after this, hence false; ReadPathMapBundle can pass true
    // because its text has been parsed by then.
    if (loaded->bundle) loaded->bundle->Unload(false);
}

vanto::Routine AssetBundleManager::ReadPathMapBundle(std::shared_ptr<LoadedTables> loaded,
                                                     std::shared_ptr<AssetsPathMapping> mapping) {
    // The hash name table goes in place with the path map; until then the map's stored name comes from it here.
    const auto mapName = loaded->names.find(mapping->AssetbundleName());
    // No entry in the table, as when hash names are off, means that the plain name is asked for.
    auto mapRequest = RequestAssetBundleAsync(
        mapName == loaded->names.end() ? mapping->AssetbundleName() : mapName->second, !GameConfig::m_bCrypt());
    co_await mapRequest;
    Logger::LogTakeTime("AssetBundleManager;Initialize;pathMapRequest;");
    const auto job = vanto::BackgroundJob::Start([mapRequest, mapping, loaded] {
        std::shared_ptr<vanto::AssetBundle> bundle = mapRequest->assetbundle();
        if (!bundle) return;
        if (auto text = std::dynamic_pointer_cast<vanto::TextAsset>(
                bundle->LoadAsset(mapping->AssetName(), vanto::AssetType::Text)))
            mapping->Initialize(text->text());
        bundle->Unload(true);
        loaded->storedToLogical = StoredToLogicalOf(*mapping, loaded->names);
        loaded->mapRead = true;
    });
    co_await job;
    mapRequest->Dispose();
}

// Waits until no request or loader is left, since one that finished later would put entries back
// into the caches. The manifest, path map and name tables stay; the resident marks go.
vanto::Routine AssetBundleManager::Cleanup() {
    Logger::Log("trw;Cleanup;清除AB管理;1");
    while (IsProsessRunning()) co_await vanto::WaitNextFrame{};
    Logger::Log("trw;Cleanup;清除AB管理;2");
    ClearAssetsCache(true);
    for (auto& [name, bundle] : assetbundlesCaching)
        if (bundle) bundle->Unload(false);
    assetbundlesCaching.clear();
    m_AssetbundleResident.clear();
}

bool AssetBundleManager::IsProsessRunning() const {
    return !prosessingWebRequester.empty() || !webRequesterQueue.empty() ||
           !prosessingAssetBundleAsyncLoader.empty() || !prosessingAssetAsyncLoader.empty();
}

// ---- names ----

void AssetBundleManager::ComputeABNamesWithHash(const vanto::AssetBundleManifest* manifest) {
    ABNamesDict = ABNamesDictOf(manifest);
    // Remembered only for comparison: Initialize reuses the table if the adopted manifest is this
    // same object.
    namesFor_ = manifest;
}

// Uses no member of the manager, so a background job can call it. Each entry leads from
// HashNameTableKey of a name to the full name in the manifest. With hash names off or no manifest
// the table is empty, and GetABNameWithHash then returns names unchanged.
std::unordered_map<std::string, std::string> AssetBundleManager::ABNamesDictOf(
    const vanto::AssetBundleManifest* manifest) {
    std::unordered_map<std::string, std::string> names;
    if (!GameConfig::bUseAppendHashToAssetBundleName() || !manifest) return names;
    names.reserve(manifest->entries().size());
    for (const auto& entry : manifest->entries()) {
        std::string key = HashNameTableKey(entry.name);
        auto [it, added] = names.emplace(key, entry.name);
        // The build never writes two bundles that share a key; keep the first if one does.
        if (!added)
            Logger::LogError("Two bundles share the hash name key " + key + ": " + it->second + ", " +
                             entry.name);
    }
    return names;
}

std::string AssetBundleManager::GetABNameWithHash(const std::string& sAB) const {
    auto it = ABNamesDict.find(sAB);
    return it == ABNamesDict.end() ? sAB : it->second;
}

// Gives the stored name, the key of the bundle cache and of the resident set. Some names pass
// through twice, as when LoadAssetBundleAsync hands a stored name to CreateAssetBundleAsync, so
// resolving a stored name must give the same name again.
std::string AssetBundleManager::GetCurrentAssetBundleName(const std::string& sABName) const {
    return GameConfig::GetDecryptAssetBundleName(GetABNameWithHash(sABName));
}

bool AssetBundleManager::MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                                      std::optional<std::string>& assetName) const {
    if (!m_AssetsPathMapping) {
        assetbundleName.reset();
        assetName.reset();
        return false;
    }
    return m_AssetsPathMapping->MapAssetPath(assetPath, assetbundleName, assetName);
}

std::optional<std::string> AssetBundleManager::DownloadUrl() const {
    return URLSetting::SERVER_RESOURCE_URL();
}

// ---- bundle cache ----

bool AssetBundleManager::IsAssetBundleLoaded(const std::string& assetbundleName) const {
    // Tests for the key, not the pointer: an entry holding null counts as loaded, which lets a
    // waiting loader end although GetAssetBundleCache returns null.
    return assetbundlesCaching.contains(GetCurrentAssetBundleName(assetbundleName));
}

std::shared_ptr<vanto::AssetBundle> AssetBundleManager::GetAssetBundleCache(
    const std::string& assetbundleName) const {
    auto it = assetbundlesCaching.find(GetCurrentAssetBundleName(assetbundleName));
    return it == assetbundlesCaching.end() ? nullptr : it->second;
}

void AssetBundleManager::AddAssetBundleCache(const std::string& assetbundleName,
                                             std::shared_ptr<vanto::AssetBundle> assetbundle) {
    assetbundlesCaching[GetCurrentAssetBundleName(assetbundleName)] = std::move(assetbundle);
}

void AssetBundleManager::RemoveAssetBundleCache(const std::string& assetbundleName) {
    assetbundlesCaching.erase(GetCurrentAssetBundleName(assetbundleName));
}

// ---- residency ----

void AssetBundleManager::SetAssetBundleResident(const std::string& assetbundleName, bool resident) {
    // Marks use stored names because ClearUnusedAssBundleCache asks with the keys of the bundle
    // cache.
    const std::string stored = GetCurrentAssetBundleName(assetbundleName);
    if (resident)
        m_AssetbundleResident.insert(stored);
    else
        m_AssetbundleResident.erase(stored);
}

bool AssetBundleManager::IsAssetBundleResident(const std::string& assetbundleName) const {
    return m_AssetbundleResident.contains(GetCurrentAssetBundleName(assetbundleName));
}

void AssetBundleManager::SetOneUnloadAB(const std::string& sABName) {
    std::unordered_set<std::string> visited;
    SetOneUnloadAB(sABName, visited);
}

// The mark is set before the visited test, so it takes effect even without a manifest. With A
// needing B and B needing A, the walk marks A, then B, and stops when it meets A in the set again.
void AssetBundleManager::SetOneUnloadAB(const std::string& sABName,
                                        std::unordered_set<std::string>& visited) {
    SetAssetBundleResident(sABName, true);
    // The manifest knows stored names only, so dependencies are asked under the stored name; the
    // visited set ends the walk in a manifest whose dependencies form a cycle.
    const std::string stored = GetCurrentAssetBundleName(sABName);
    if (!visited.insert(stored).second || !m_Manifest) return;
    for (const std::string& dep : m_Manifest->GetAllDependencies(stored))
        if (!dep.empty() && dep != sABName) SetOneUnloadAB(dep, visited);
}

void AssetBundleManager::SetUnloadAB() {
    for (const char* name : kResidentBundles) SetOneUnloadAB(name);
}

vanto::Routine AssetBundleManager::AddAssetBundleResident() {
    SetUnloadAB();
    co_return;
}

// ---- asset cache ----

bool AssetBundleManager::IsAssetLoaded(const std::string& assetName) const {
    // True for a dead entry too; IsOneAssetUse tells whether the asset still lives.
    return assetsCaching.contains(assetName);
}

bool AssetBundleManager::IsOneAssetUse(const std::string& assetName) const {
    auto it = assetsCaching.find(assetName);
    return it != assetsCaching.end() && it->second && it->second->IsAlive();
}

// The path map holds logical bundle names while the bundle cache is keyed by stored names; asking the
// map with a stored name (hash-suffixed or encrypted) would find no asset, so that a bundle whose
// assets are on screen would count as unused and be unloaded. Both names find the bundle's assets.
std::unordered_map<std::string, std::string> AssetBundleManager::StoredToLogicalOf(
    const AssetsPathMapping& map, const std::unordered_map<std::string, std::string>& names) {
    std::unordered_map<std::string, std::string> table;
    std::vector<std::string> bundles = map.BundleNames();
    table.reserve(bundles.size());
    for (std::string& logical : bundles) {
        const auto hashed = names.find(logical);
        // The same steps as GetCurrentAssetBundleName, but with the table passed in, since the
        // jobs run this before ABNamesDict is in place.
        std::string stored = GameConfig::GetDecryptAssetBundleName(hashed == names.end() ? logical : hashed->second);
        table.emplace(std::move(stored), std::move(logical));
    }
    return table;
}

// Takes over a table built by a job. The pointer and sizes recorded here keep MappedAssetNames
// from building it again within a frame.
void AssetBundleManager::AdoptStoredToLogical(std::unordered_map<std::string, std::string> table) {
    storedToLogical_ = std::move(table);
    storedToLogicalMap_ = m_AssetsPathMapping;
    storedToLogicalSizes_[0] = m_AssetsPathMapping->Count();
    storedToLogicalSizes_[1] = ABNamesDict.size();
}

// Accepts a logical or a stored bundle name. The reverse table is a cache, rebuilt when the path
// map object, its count or the size of ABNamesDict differs from what was recorded. Callers must
// check m_AssetsPathMapping for null first, and must not keep the returned list beyond a
// replacement of the map.
const std::vector<std::string>& AssetBundleManager::MappedAssetNames(const std::string& assetbundleName) const {
    const AssetsPathMapping& map = *m_AssetsPathMapping;
    if (storedToLogicalMap_ != m_AssetsPathMapping || storedToLogicalSizes_[0] != map.Count() ||
        storedToLogicalSizes_[1] != ABNamesDict.size()) {
        storedToLogical_.clear();
        for (std::string& logical : map.BundleNames()) {
            std::string stored = GetCurrentAssetBundleName(logical);
            storedToLogical_.emplace(std::move(stored), std::move(logical));
        }
        storedToLogicalMap_ = m_AssetsPathMapping;
        storedToLogicalSizes_[0] = map.Count();
        storedToLogicalSizes_[1] = ABNamesDict.size();
    }
    auto it = storedToLogical_.find(GetCurrentAssetBundleName(assetbundleName));
    return map.GetAllAssetNames(it != storedToLogical_.end() ? it->second : assetbundleName);
}

// A bundle is in use while at least one asset mapped to it has a living entry in the asset cache.
bool AssetBundleManager::IsAssetUse(const std::string& assetbundleName) const {
    if (!m_AssetsPathMapping) return false;
    for (const std::string& path : MappedAssetNames(assetbundleName))
        if (IsOneAssetUse(path)) return true;
    return false;
}

// Returns the living asset, or else loads it at once from its bundle and renews the entry. It does
// not start a bundle load: if the bundle is not cached, it logs an error and returns null.
std::shared_ptr<vanto::Asset> AssetBundleManager::GetAssetCache(const std::string& assetName) {
    auto it = assetsCaching.find(assetName);
    if (it != assetsCaching.end() && it->second)
        if (auto alive = std::dynamic_pointer_cast<vanto::Asset>(it->second->Target())) return alive;

    std::optional<std::string> bundleName;
    if (m_AssetsPathMapping) bundleName = m_AssetsPathMapping->GetAssetBundleName(assetName);
    std::shared_ptr<vanto::AssetBundle> bundle = bundleName ? GetAssetBundleCache(*bundleName) : nullptr;
    if (!bundle) {
        Logger::LogError("asset bundle not loaded??ab name>{0}", bundleName.value_or(""));
        return nullptr;
    }
    std::shared_ptr<vanto::Asset> asset =
        bundle->LoadAsset(AssetBundleUtility::PackagePathToAssetsPath(assetName));
    // A dead entry is replaced; its reference is not returned to the pool.
    assetsCaching[assetName] = WeakReferenceUtility::Get(asset);
    return asset;
}

// A living entry is kept, so the first asset under a name stays until it dies.
void AssetBundleManager::AddAssetCache(const std::string& assetName,
                                       const std::shared_ptr<vanto::Asset>& asset) {
    auto it = assetsCaching.find(assetName);
    if (it != assetsCaching.end() && it->second && it->second->IsAlive()) return;
    assetsCaching[assetName] = WeakReferenceUtility::Get(asset);
}

// Loads the assets that the path map lists for a cached bundle and enters them in the asset cache.
// AssetBundleAsyncLoader calls it once everything it waited for has arrived; an empty postfix
// takes all paths.
void AssetBundleManager::AddAssetCacheByAB(const std::string& assetbundleName, const std::string& postfix,
                                           std::optional<vanto::AssetType> AssetType, bool bOnlyLoadHeader) {
    const std::string stored = GetCurrentAssetBundleName(assetbundleName);
    auto cached = assetbundlesCaching.find(stored);
    if (cached == assetbundlesCaching.end()) {
        Logger::LogError("Try to add assets cache from unloaded assetbundle : " + stored);
        return;
    }
    // With the header flag nothing is loaded here; a waiting asset loader takes its one asset
    // through GetAssetCache.
    if (bOnlyLoadHeader || !cached->second || !m_AssetsPathMapping) return;
    const std::shared_ptr<vanto::AssetBundle> bundle = cached->second;
    for (const std::string& path : MappedAssetNames(stored)) {
        // Dead entries are skipped as well; GetAssetCache renews them when asked.
        if (assetsCaching.contains(path)) continue;
        if (!postfix.empty() && !vanto::text::EndsWith(path, postfix)) continue;
        const std::string assetsPath = AssetBundleUtility::PackagePathToAssetsPath(path);
        AddAssetCache(path,
                      AssetType ? bundle->LoadAsset(assetsPath, *AssetType) : bundle->LoadAsset(assetsPath));
    }
}

// ---- loading ----

std::shared_ptr<BaseAssetBundleAsyncLoader> AssetBundleManager::LoadAssetBundleAsync(
    const std::string& assetbundleName, std::optional<vanto::AssetType> assetType, bool bOnlyLoadHeader) {
    // Only queues work and returns; Step or LateStep starts it. Dependencies enter the queue ahead
    // of the bundle, and names already cached or pending are not queued twice.
    auto loader = AssetBundleAsyncLoader::Get();
    prosessingAssetBundleAsyncLoader.push_back(loader);
    const std::string stored = GetCurrentAssetBundleName(assetbundleName);
    std::vector<std::string> dependencies;
    if (m_Manifest) {
        dependencies = m_Manifest->GetAllDependencies(stored);
        for (const std::string& dep : dependencies)
            if (!dep.empty() && dep != stored) CreateAssetBundleAsync(dep, bOnlyLoadHeader);
    }
    // Init copies the names it waits for, so this local vector need not outlive the call. They are
    // the names the requests are queued under, which is how the loader's Progress finds them.
    loader->Init(stored, m_Manifest ? &dependencies : nullptr, assetType, bOnlyLoadHeader);
    CreateAssetBundleAsync(stored, bOnlyLoadHeader);
    return loader;
}

std::shared_ptr<BaseAssetAsyncLoader> AssetBundleManager::LoadAssetAsync(
    const std::string& assetPath, std::optional<vanto::AssetType> assetType) {
    // Tries three ways in turn: a cached asset of the right type, a load from the bundle if that
    // is cached, and last a loader that waits for the bundle. The first two give a loader that is
    // done at once. An unmapped path gives null, so callers must check.
    std::optional<std::string> bundleName, assetName;
    if (!MapAssetPath(assetPath, bundleName, assetName)) {
        Logger::Log("ERROR:找不到资源 :assetPath=" + assetPath);
        return nullptr;
    }
    auto loader = AssetAsyncLoader::Get();
    prosessingAssetAsyncLoader.push_back(loader);
    std::shared_ptr<vanto::AssetBundle> bundle = GetAssetBundleCache(*bundleName);
    // With a sprite wanted and a texture cached this is false, and the typed load from the bundle
    // below is tried next.
    const auto wanted = [&](const std::shared_ptr<vanto::Asset>& a) { return a && (!assetType || a->type() == *assetType); };
    if (IsAssetLoaded(*assetName)) {
        if (auto asset = GetAssetCache(*assetName); wanted(asset)) {
            loader->Init(*assetName, asset);
            return loader;
        }
    }
    if (bundle) {
        const std::string assetsPath = AssetBundleUtility::PackagePathToAssetsPath(assetPath);
        if (auto asset = assetType ? bundle->LoadAsset(assetsPath, *assetType) : bundle->LoadAsset(assetsPath)) {
            loader->Init(*assetName, asset);  // not put into the asset cache
            return loader;
        }
    }
    // True keeps AddAssetCacheByAB from loading the whole bundle when only one asset is wanted.
    loader->Init(*assetName, LoadAssetBundleAsync(*bundleName, assetType, true));
    loader->SetAssetType(assetType);
    return loader;
}

// Leaves the asset cache as it is. Null when the path has no bundle or that bundle is not cached.
std::shared_ptr<vanto::Asset> AssetBundleManager::LoadTypedAsset(const std::string& assetName, vanto::AssetType type) {
    std::optional<std::string> bundleName;
    if (m_AssetsPathMapping) bundleName = m_AssetsPathMapping->GetAssetBundleName(assetName);
    std::shared_ptr<vanto::AssetBundle> bundle = bundleName ? GetAssetBundleCache(*bundleName) : nullptr;
    if (!bundle) return nullptr;
    return bundle->LoadAsset(AssetBundleUtility::PackagePathToAssetsPath(assetName), type);
}

// ---- requests ----

std::shared_ptr<ResourceWebRequester> AssetBundleManager::Enqueue(const std::string& name, std::string url,
                                                                  RequestKind kind) {
    auto requester = ResourceWebRequester::Get();
    requester->Init(name, std::move(url), kind.noCache, kind.manifest, kind.bundle, false);
    // Makes the request known by name until FinishRequest removes it. An existing record is
    // overwritten, so callers that must not replace one check first.
    webRequesting[name] = requester;
    webRequesterQueue.push_back(requester);
    return requester;
}

// False is no failure: the bundle is cached already or its request is pending. As noCache is
// false, FinishRequest stores the bundle and disposes the requester, which is why the caller gets
// no requester back.
bool AssetBundleManager::CreateAssetBundleAsync(const std::string& assetbundleName, bool bOnlyHeader) {
    if (IsAssetBundleLoaded(assetbundleName) || webRequesting.contains(assetbundleName)) return false;
    auto requester =
        Enqueue(assetbundleName,
                AssetBundleUtility::GetAssetBundleFileUrl(GetCurrentAssetBundleName(assetbundleName), true),
                {.noCache = false, .bundle = true});
    requester->set_onlyHeader(bOnlyHeader);
    return true;
}

// The name must be the one the request was queued under, as it is not resolved here. Null once the
// request has finished.
std::shared_ptr<ResourceWebRequester> AssetBundleManager::GetAssetBundleAsyncCreater(
    const std::string& assetbundleName) const {
    auto it = webRequesting.find(assetbundleName);
    return it == webRequesting.end() ? nullptr : it->second;
}

namespace {

void ThrowIfPending(const std::unordered_map<std::string, std::shared_ptr<ResourceWebRequester>>& pending,
                    const std::string& name) {
    if (pending.contains(name)) throw std::logic_error("A request named \"" + name + "\" is still pending");
}

}  // namespace

// For bundles read outside the cache, such as the manifest and the path map in Initialize. The
// caller awaits the requester, takes the bundle and disposes it. Throws while the name is pending.
std::shared_ptr<ResourceWebRequester> AssetBundleManager::RequestAssetBundleAsync(
    const std::string& assetbundleName, bool _bManifest) {
    ThrowIfPending(webRequesting, assetbundleName);
    return Enqueue(
        assetbundleName,
        AssetBundleUtility::GetAssetBundleFileUrl(GetCurrentAssetBundleName(assetbundleName), true),
        {.manifest = _bManifest});
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::RequestAssetFileAsync(const std::string& filePath,
                                                                                bool streamingAssetsOnly) {
    ThrowIfPending(webRequesting, filePath);
    std::string url = streamingAssetsOnly
                          ? AssetBundleUtility::GetStreamingAssetsFilePath(filePath, false, "AssetBundles")
                          : AssetBundleUtility::GetAssetBundleFileUrl(filePath, true);
    return Enqueue(filePath, std::move(url), {});
}

// Null when no server address is set, so callers must check before awaiting. Address and path are
// joined as they are, so one of them must bring the separator.
std::shared_ptr<ResourceWebRequester> AssetBundleManager::DownloadAssetFileAsync(const std::string& filePath,
                                                                                 bool bManifest) {
    const std::optional<std::string>& server = URLSetting::SERVER_RESOURCE_URL();
    if (!server || server->empty()) {
        Logger::LogError("You should set download url first!!!");
        return nullptr;
    }
    // A record under the same name is replaced; the older request still runs to its end.
    return Enqueue(filePath, *server + filePath, {.manifest = bManifest});
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::DownloadWebResourceAsync(const std::string& url) {
    ThrowIfPending(webRequesting, url);
    return Enqueue(url, url, {});
}

void AssetBundleManager::CleanABTmp() {
    // Downloads cut off by the end of an earlier run stay, to be resumed; nothing else does.
    ResourceWebRequester::CleanTempFolder();
}

// ---- clean-up ----

void AssetBundleManager::ClearAssetsCache(bool bClearAll) {
    Logger::Log("trw;ClearAssetsCache;s" + vanto::text::ToText(bClearAll));
    // Clearing drops the cache's weak references, not the assets; whoever holds an asset keeps it.
    if (bClearAll) {
        for (auto& [key, ref] : assetsCaching) WeakReferenceUtility::Recover(ref);
        assetsCaching.clear();
        return;
    }
    RemoveDeadAssetEntries();
}

// Drops dead asset entries only; bundles are left to ClearUnusedAssBundleCache.
void AssetBundleManager::UnloadNotUseAB() {
    Logger::Log("UnloadNotUseAB");
    RemoveDeadAssetEntries();
}

// Collects the dead keys first, because erasing inside the range-for would invalidate its
// iterator. tmpStringList is a reused member and must be left empty.
void AssetBundleManager::RemoveDeadAssetEntries() {
    for (auto& [key, ref] : assetsCaching) {
        if (ref && ref->IsAlive()) continue;
        tmpStringList.push_back(key);
        WeakReferenceUtility::Recover(ref);
    }
    for (const std::string& key : tmpStringList) assetsCaching.erase(key);
    tmpStringList.clear();
}

// Erases living entries too: ui/a.png goes, ui/a.lua.bytes stays. The keys are copied so that the
// loop does not walk the map it erases from.
void AssetBundleManager::ClearAssetsCacheExcludeLua() {
    std::vector<std::string> keys;
    keys.reserve(assetsCaching.size());
    for (const auto& [key, ref] : assetsCaching) keys.push_back(key);
    for (const std::string& key : keys)
        if (!vanto::text::EndsWith(key, kLuaSuffix)) assetsCaching.erase(key);
}

// Unlike ClearAssetsCacheExcludeLua this keeps entries whose asset is alive. Dead Lua entries stay
// as well.
void AssetBundleManager::ClearUnusedAssetCache() {
    std::vector<std::string> keys;
    keys.reserve(assetsCaching.size());
    for (const auto& [key, ref] : assetsCaching) keys.push_back(key);
    for (const std::string& key : keys) {
        if (IsOneAssetUse(key) || vanto::text::EndsWith(key, kLuaSuffix)) continue;
        assetsCaching.erase(key);
        Logger::Log("移除了assets:" + key);
    }
}

// True only if a dead entry was removed. An unmapped path, an empty asset name, a living asset or
// a missing entry gives false.
bool AssetBundleManager::TryUnloadAsset(const std::string& assetPath) {
    std::optional<std::string> bundleName, assetName;
    if (!MapAssetPath(assetPath, bundleName, assetName) || assetName->empty() || IsOneAssetUse(*assetName))
        return false;
    if (assetsCaching.erase(*assetName) == 0) return false;
    Logger::Log("尝试卸载:" + *assetName + "成功!");
    return true;
}

// Removes the entry even if the asset is alive; the next GetAssetCache goes to the bundle again.
void AssetBundleManager::UnloadAsset(const std::string& assetPath) {
    Logger::Log("UnloadAsset:" + assetPath);
    std::optional<std::string> bundleName, assetName;
    if (!MapAssetPath(assetPath, bundleName, assetName)) return;
    if (!assetName->empty()) assetsCaching.erase(*assetName);
    Logger::Log("卸载结束");
}

// Unloads bundles that are not resident and have no living asset in the asset cache. Names are
// collected and erased after the loop to keep its iterator valid; entries holding null are passed
// over.
void AssetBundleManager::ClearUnusedAssBundleCache() {
    std::vector<std::string> removed;
    for (const auto& [name, bundle] : assetbundlesCaching) {
        if (!bundle || IsAssetBundleResident(name) || IsAssetUse(name)) continue;
        Logger::LogError("清了AB包:" + name);
        bundle->Unload(false);
        removed.push_back(name);
    }
    for (const std::string& name : removed) assetbundlesCaching.erase(name);
}

// The order matters: with bClearAll the asset entries are gone before the bundles are judged, so
// only the resident mark spares a bundle. With false, living assets still protect theirs.
void AssetBundleManager::CleanAssetAndAssetBundleCache(bool bClearAll) {
    ClearAssetsCache(bClearAll);
    ClearUnusedAssBundleCache();
}

// Unloads resident bundles too, but leaves their marks in place, unlike Cleanup.
void AssetBundleManager::ClearAssetBundleCache() {
    for (auto& [name, bundle] : assetbundlesCaching)
        if (bundle) bundle->Unload(false);
    assetbundlesCaching.clear();
}

void AssetBundleManager::ClearAllResource() {
    ClearAssetsCache(true);
    ClearAssetBundleCache();
}

// Unloads the bundle that holds this path without asking whether it is resident or in use, so the
// caller must be sure. Without a cached bundle nothing changes.
void AssetBundleManager::UnloadAB(const std::string& assetPath) {
    Logger::Log("UnloadAB");
    std::optional<std::string> bundleName, assetName;
    if (!MapAssetPath(assetPath, bundleName, assetName)) return;
    std::shared_ptr<vanto::AssetBundle> bundle = GetAssetBundleCache(*bundleName);
    Logger::Log("卸载开始");
    if (bundle) {
        Logger::Log("卸载开始1");
        bundle->Unload(true);
        RemoveAssetBundleCache(*bundleName);
        if (!assetName->empty()) assetsCaching.erase(*assetName);
        Logger::Log("卸载开始2");
    }
    Logger::Log("卸载结束");
}

// ---- hot update check and application control ----

bool AssetBundleManager::CheckNeedHotUpdate(Action action) {
    Logger::Log("trw;CheckNeedHotUpdate:isInternalVersion= " +
                vanto::text::ToText(GameChannel::ChannelManager::instance()->IsInternalVersion()));
    // The answer comes through action(checked, needed); the return value is false on both paths.
    // With hot update off the check counts as made.
    if (!GameConfig::m_bHotUpdate()) {
        if (action) action(true, false);
        return false;
    }
    StartCoroutine(DownloadLocalServerResVersion(std::move(action)));
    return false;
}

// Compares the server's resource version with the local one. action(false, false) means that the
// check could not be made, for want of an address or through a failed download; action(true, x)
// carries the result.
vanto::Routine AssetBundleManager::DownloadLocalServerResVersion(Action action) {
    std::shared_ptr<ResourceWebRequester> request =
        DownloadAssetFileAsync(BuildUtils::ResVersionFileName, false);
    if (!request) {
        // No resource server address: the check could not be made.
        if (action) action(false, false);
        co_return;
    }
    co_await request;
    if (std::optional<std::string> err = request->error()) {
        Logger::LogError("Download :  " + request->assetbundleName() + "\n from url : " + request->url() +
                         "\n err : " + *err);
        request->Dispose();
        if (action) action(false, false);
        co_return;
    }
    // "1.2.3\r\n" becomes "1.2.3" before the comparison; a missing text counts as empty.
    const std::string remote =
        vanto::text::ReplaceAll(vanto::text::Trim(request->text().value_or("")), "\r", "");
    request->Dispose();
    const std::string& local = GameChannel::ChannelManager::instance()->resVersion();
    Logger::Log("DownloadLocalServerResVersion :  " + remote + ",resVersion : " + local);
    const int result = BuildUtils::CheckIsNewVersion(local, remote, GameConfig::bMustUpdate());
    if (action) action(true, result > 0);
}

void AssetBundleManager::QuitApp(int) {
    Logger::Log("游戏退出");
    GameChannel::AndroidSDKHelper::FuncCall("QuitApp", {std::int32_t{1}});
}

void AssetBundleManager::RestartApp() {
    GameChannel::AndroidSDKHelper::FuncCall("RestartApp", {});
}

// Lists the keys of both caches; asset names appear even if the asset is dead.
void AssetBundleManager::LogAsset() const {
    Logger::LogError("AssetBundleCacheStart:");
    for (const auto& [name, bundle] : assetbundlesCaching) Logger::LogError(name);
    Logger::LogError("AssetBundleCacheEnd:");
    Logger::LogError("AssetCacheStart:");
    for (const auto& [name, ref] : assetsCaching) Logger::LogError(name);
    Logger::LogError("AssetCacheEnd:");
}

// ---- per-frame step ----

namespace {

// Marks the manager as stepping for the length of a block, even if an exception leaves it. The
// previous value is put back instead of false, so an inner scope does not clear the outer one's
// mark.
class SteppingScope {
  public:
    explicit SteppingScope(bool& flag) : flag_(flag), previous_(flag) { flag = true; }
    ~SteppingScope() { flag_ = previous_; }
    SteppingScope(const SteppingScope&) = delete;
    SteppingScope& operator=(const SteppingScope&) = delete;

  private:
    bool& flag_;
    bool previous_;
};

}  // namespace

// Lets a waiting routine push the manager's work on; without a manager nothing happens.
void ResourceAsyncOperation::AdvanceNow() const {
    if (AssetBundleManager* manager = AssetBundleManager::Peek()) manager->AdvanceAwaited();
}

void AssetBundleManager::AdvanceAwaited() {
    // If the call comes from inside a pass, a second pass would change the lists that the first is
    // walking.
    if (stepping_) return;
    // A fault in the pass is the manager's, as in its own late update: logged, not thrown into the
    // routine that waits.
    try {
        LateStep();
    } catch (const std::exception& ex) {
        vanto::Debug::LogException(ex);
    }
}

// The order lets one step carry a load all the way: a finished request caches its bundle, the
// bundle loader sees it arrive, and the asset loader finds that loader done. Reversed, these
// stages would spread over several steps.
void AssetBundleManager::Step() {
    SteppingScope stepping(stepping_);
    {
        vanto::trace::Scope scope("bundle web requests", "bundles");
        UpdateWebRequester();
    }
    {
        vanto::trace::Scope scope("bundle loaders", "bundles");
        UpdateAssetBundleAsyncLoader();
    }
    vanto::trace::Scope scope("asset loaders", "bundles");
    UpdateAssetAsyncLoader();
}

// Unlike Step this does not update requests already running; it starts queued ones and lets the
// loaders see what those brought.
void AssetBundleManager::LateStep() {
    SteppingScope stepping(stepping_);
    StartQueuedRequests();
    UpdateAssetBundleAsyncLoader();
    UpdateAssetAsyncLoader();
}

// A caching request hands over its bundle before it is disposed, since the bundle is read from the
// requester. With noCache the requester is left undisposed for the caller who asked for it.
void AssetBundleManager::FinishRequest(const std::shared_ptr<ResourceWebRequester>& requester) {
    webRequesting.erase(requester->assetbundleName());
    if (!requester->noCache()) {
        AddAssetBundleCache(requester->assetbundleName(), requester->assetbundle());
        requester->Dispose();
    }
}

void AssetBundleManager::UpdateWebRequester() {
    // Backwards, so that erasing does not shift the requests still to be visited; the copied
    // pointer keeps a finished one alive for FinishRequest.
    for (size_t i = prosessingWebRequester.size(); i-- > 0;) {
        std::shared_ptr<ResourceWebRequester> requester = prosessingWebRequester[i];
        requester->Update();
        if (!requester->IsDone()) continue;
        prosessingWebRequester.erase(prosessingWebRequester.begin() + static_cast<std::ptrdiff_t>(i));
        FinishRequest(requester);
    }
    StartQueuedRequests();
}

void AssetBundleManager::StartQueuedRequests() {
    // In queue order, at most five running; one that is done as soon as it starts frees its slot again.
    while (static_cast<int>(prosessingWebRequester.size()) < MAX_ASSETBUNDLE_CREATE_NUM &&
           !webRequesterQueue.empty()) {
        std::shared_ptr<ResourceWebRequester> requester = std::move(webRequesterQueue.front());
        webRequesterQueue.pop_front();
        requester->Start();
        requester->Update();
        if (requester->IsDone())
            FinishRequest(requester);
        else
            prosessingWebRequester.push_back(std::move(requester));
    }
}

// Finished loaders leave the list but are not disposed here; that is up to whoever received them.
// This runs before UpdateAssetAsyncLoader, so a bundle loader has left the list before an asset
// loader disposes it.
void AssetBundleManager::UpdateAssetBundleAsyncLoader() {
    for (size_t i = prosessingAssetBundleAsyncLoader.size(); i-- > 0;) {
        // Guards against an earlier Update having shortened the list, which would leave this index
        // past its end.
        if (i >= prosessingAssetBundleAsyncLoader.size()) continue;
        std::shared_ptr<AssetBundleAsyncLoader> loader = prosessingAssetBundleAsyncLoader[i];
        loader->Update();
        if (loader->IsDone())
            prosessingAssetBundleAsyncLoader.erase(prosessingAssetBundleAsyncLoader.begin() +
                                                   static_cast<std::ptrdiff_t>(i));
    }
}

// Loaders created with their asset are done already and leave the list at their first visit; the
// others wait for their bundle loader.
void AssetBundleManager::UpdateAssetAsyncLoader() {
    for (size_t i = prosessingAssetAsyncLoader.size(); i-- > 0;) {
        if (i >= prosessingAssetAsyncLoader.size()) continue;
        std::shared_ptr<AssetAsyncLoader> loader = prosessingAssetAsyncLoader[i];
        loader->Update();
        if (loader->IsDone())
            prosessingAssetAsyncLoader.erase(prosessingAssetAsyncLoader.begin() +
                                             static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace AssetBundles
