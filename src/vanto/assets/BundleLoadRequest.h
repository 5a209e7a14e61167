#pragma once
#include <memory>
#include <utility>

#include "vanto/assets/NextFrameOperation.h"

namespace vanto {

class AssetBundle;

// AssetBundle::LoadFromFileAsync and LoadFromMemoryAsync.
class BundleLoadRequest : public NextFrameOperation {
  public:
    explicit BundleLoadRequest(std::shared_ptr<AssetBundle> bundle) : bundle_(std::move(bundle)) {}
    // Null until done, and when the bytes were not a bundle.
    std::shared_ptr<AssetBundle> assetBundle() const { return IsDone() ? bundle_ : nullptr; }

  private:
    std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace vanto
