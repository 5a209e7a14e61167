#pragma once
// An asset loader handed out by the bundle manager: waits on a bundle loader and then takes its asset.
// Pooled; whoever receives one disposes it once, after it is done. (Includes the other loaders' headers,
// which its includers use too.)
#include <memory>
#include <optional>
#include <string>

#include "vanto/assets/Asset.h"
#include "zelua/assets/AssetBundleAsyncLoader.h"
#include "zelua/assets/BaseAssetAsyncLoader.h"
#include "zelua/assets/BaseAssetBundleAsyncLoader.h"
#include "zelua/assets/ObjectPool.h"

namespace AssetBundles {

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
