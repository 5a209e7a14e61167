#pragma once
// What waits for an asset: the asset, once loaded.
#include <memory>

#include "vanto/assets/Asset.h"
#include "zelua/assets/ResourceAsyncOperation.h"

namespace AssetBundles {

class BaseAssetAsyncLoader : public ResourceAsyncOperation {
  public:
    std::shared_ptr<vanto::Asset> asset;

    void Dispose() override { asset.reset(); }
};

}  // namespace AssetBundles
