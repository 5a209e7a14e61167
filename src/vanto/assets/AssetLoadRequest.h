/*
 * Holds an asset handed over at construction and keeps it hidden, returning null, until the base
 * operation reports that it is done.
 */
#pragma once
#include <memory>
#include <utility>

#include "vanto/assets/NextFrameOperation.h"

namespace vanto {

class Asset;

// AssetBundle::LoadAssetAsync.
class AssetLoadRequest : public NextFrameOperation {
  public:
    explicit AssetLoadRequest(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}
    std::shared_ptr<Asset> asset() const { return IsDone() ? asset_ : nullptr; }

  private:
    std::shared_ptr<Asset> asset_;
};

}  // namespace vanto
