#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "vanto/assets/AssetBundleManifest.h"

namespace vanto {

// Writes the stored form of a manifest. Entries keep the order they are added in (the build order);
// adding a name twice replaces its entry in place.
class ManifestWriter {
  public:
    void Add(std::string bundleName, Hash128 hash, std::vector<std::string> directDependencies);
    std::vector<uint8_t> ToBytes() const;
    size_t size() const { return entries_.size(); }

  private:
    std::vector<AssetBundleManifest::Entry> entries_;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace vanto
