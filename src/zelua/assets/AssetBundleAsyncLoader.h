#pragma once
// A bundle loader handed out by the bundle manager: waits until a bundle and its dependencies are in the
// bundle cache. Pooled; whoever receives one disposes it once, after it is done.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "zelua/assets/BaseAssetBundleAsyncLoader.h"
#include "zelua/assets/ObjectPool.h"

namespace AssetBundles {

class AssetBundleAsyncLoader : public BaseAssetBundleAsyncLoader {
  public:
    static std::shared_ptr<AssetBundleAsyncLoader> Get() { return pool.Get(); }
    static void Recycle(std::shared_ptr<AssetBundleAsyncLoader> loader) { pool.Recycle(std::move(loader)); }
    static size_t PoolCount() { return pool.Count(); }

    void Init(const std::string& name, const std::vector<std::string>* dependances,
              std::optional<vanto::AssetType> assetType, bool _bOnlyLoadHead);
    void Update() override;
    bool IsDone() const override { return isOver; }
    // 1 when done; otherwise the share of awaited bundles that are in, each running request counted by
    // its own progress.
    float Progress() const override;
    void Dispose() override;

    int Sequence() const { return sequence_; }
    int waitingCount() const { return waitingCount_; }
    const std::vector<std::string>& waitingList() const { return waitingList_; }
    bool bOnlyLoadHead() const { return bOnlyLoadHead_; }

    std::optional<vanto::AssetType> m_AssetType;

  private:
    static ObjectPool<AssetBundleAsyncLoader> pool;

    std::vector<std::string> waitingList_;
    int waitingCount_ = 0;
    bool isOver = false;
    bool bOnlyLoadHead_ = false;
    int sequence_ = 0;
};

}  // namespace AssetBundles
