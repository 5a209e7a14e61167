#pragma once
// Loaders handed out by the bundle manager: a bundle loader waits until a bundle and its dependencies
// are in the bundle cache; an asset loader waits on a bundle loader and then takes its asset. Both come
// from per-class pools; whoever receives one disposes it once, after it is done.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "zelua/assets/ObjectPool.h"
#include "zelua/assets/ResourceAsyncOperation.h"

namespace vanto {
class AssetBundle;
}

namespace AssetBundles {

class BaseAssetBundleAsyncLoader : public ResourceAsyncOperation {
  public:
    std::string assetbundleName;
    std::shared_ptr<vanto::AssetBundle> assetbundle;

    void Dispose() override {
        assetbundleName.clear();
        assetbundle.reset();
    }
};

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

class BaseAssetAsyncLoader : public ResourceAsyncOperation {
  public:
    std::shared_ptr<vanto::Asset> asset;

    void Dispose() override { asset.reset(); }
};

class AssetAsyncLoader : public BaseAssetAsyncLoader {
  public:
    static std::shared_ptr<AssetAsyncLoader> Get() { return pool.Get(); }
    static void Recycle(std::shared_ptr<AssetAsyncLoader> creater) { pool.Recycle(std::move(creater)); }
    static size_t PoolCount() { return pool.Count(); }

    // A loader that is done at once with `asset`.
    void Init(const std::string& assetName, std::shared_ptr<vanto::Asset> asset);
    // A loader that waits on `loader`.
    void Init(const std::string& assetName, std::shared_ptr<BaseAssetBundleAsyncLoader> loader);
    void Update() override;
    bool IsDone() const override { return isOver; }
    float Progress() const override;
    void Dispose() override;
    // The type asked for: a picture cached as a texture is served as a sprite when a sprite is wanted.
    void SetAssetType(std::optional<vanto::AssetType> type) { assetType_ = type; }

    int Sequence() const { return sequence_; }
    const std::string& AssetName() const { return assetName_; }
    const std::shared_ptr<BaseAssetBundleAsyncLoader>& assetbundleLoader() const {
        return assetbundleLoader_;
    }

  private:
    static ObjectPool<AssetAsyncLoader> pool;

    bool isOver = false;
    std::shared_ptr<BaseAssetBundleAsyncLoader> assetbundleLoader_;
    int sequence_ = 0;
    std::string assetName_;
    std::optional<vanto::AssetType> assetType_;
};

}  // namespace AssetBundles
