/*
 * Waits until a named bundle and its dependencies are in the manager's bundle cache. Init lists
 * the names still missing, and each Update strikes off those that have arrived. When the list is
 * empty the loader is done and asks the manager to add the bundle's assets to the asset cache. The
 * loading itself is the work of the manager's web requests.
 */
#include "zelua/assets/AssetBundleAsyncLoader.h"

#include <algorithm>

#include "vanto/assets/AssetBundle.h"
#include "zelua/assets/AssetBundleManager.h"

namespace AssetBundles {

ObjectPool<AssetBundleAsyncLoader> AssetBundleAsyncLoader::pool{
    [](AssetBundleAsyncLoader& loader, int number) { loader.sequence_ = number; }};

void AssetBundleAsyncLoader::Init(const std::string& name, const std::vector<std::string>* dependances,
                                  std::optional<vanto::AssetType> assetType, bool _bOnlyLoadHead) {
    m_AssetType = assetType;
    assetbundleName = name;
    isOver = false;
    waitingList_.clear();
    bOnlyLoadHead_ = _bOnlyLoadHead;
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    assetbundle = mgr->GetAssetBundleCache(name);
    if (!assetbundle) waitingList_.push_back(name);
    if (dependances) {
        for (const auto& dep : *dependances)
            if (!mgr->IsAssetBundleLoaded(dep)) waitingList_.push_back(dep);
    }
    // With an empty list the loader is still not done until the next Update, which also calls
    // AddAssetCacheByAB.
    waitingCount_ = static_cast<int>(waitingList_.size());
}

void AssetBundleAsyncLoader::Update() {
    if (isOver) return;
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    // Backwards, so that erasing entry i leaves the lower indexes still to be visited unchanged.
    for (size_t i = waitingList_.size(); i-- > 0;) {
        const std::string& name = waitingList_[i];
        if (!mgr->IsAssetBundleLoaded(name)) continue;
        if (name == assetbundleName) assetbundle = mgr->GetAssetBundleCache(name);
        waitingList_.erase(waitingList_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    isOver = waitingList_.empty();
    if (isOver) mgr->AddAssetCacheByAB(assetbundleName, "", m_AssetType, bOnlyLoadHead_);
}

float AssetBundleAsyncLoader::Progress() const {
    if (isOver) return 1.0f;
    if (waitingCount_ <= 0) return 0.0f;
    const AssetBundleManager* mgr = AssetBundleManager::Peek();
    float inFlight = 0;
    for (const auto& name : waitingList_) {
        if (!mgr) break;
        if (auto request = mgr->GetAssetBundleAsyncCreater(name)) inFlight += request->Progress();
    }
    const float finished = static_cast<float>(waitingCount_ - static_cast<int>(waitingList_.size()));
    // With 4 awaited, 2 left and one of those at 0.5, this gives (2 + 0.5) / 4 = 0.625.
    return std::clamp((finished + inFlight) / static_cast<float>(waitingCount_), 0.0f, 1.0f);
}

void AssetBundleAsyncLoader::Dispose() {
    waitingList_.clear();
    waitingCount_ = 0;
    BaseAssetBundleAsyncLoader::Dispose();
    Recycle(std::static_pointer_cast<AssetBundleAsyncLoader>(shared_from_this()));
}

}  // namespace AssetBundles
