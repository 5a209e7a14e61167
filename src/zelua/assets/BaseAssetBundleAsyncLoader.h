#pragma once
// What an asset loader waits on: a bundle by name, once it is in the bundle cache.
#include <memory>
#include <string>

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

}  // namespace AssetBundles
