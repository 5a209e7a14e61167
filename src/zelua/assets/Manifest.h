#pragma once
// One build's bundle manifest: bundle names in build order, content hashes and dependencies, read
// from a manifest bundle, and the comparison that lists the bundles an update must fetch.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vanto/assets/AssetBundleManifest.h"

namespace vanto {
class AssetBundle;
}

namespace AssetBundles {

class Manifest {
  public:
    // The engine's fixed name of the manifest asset.
    static constexpr const char* assetName = vanto::kManifestAssetName;

    Manifest();

    const std::shared_ptr<vanto::AssetBundleManifest>& assetbundleManifest() const { return manifest; }
    const std::string& AssetbundleName() const { return assetbundleName_; }
    void set_AssetbundleName(std::string name) { assetbundleName_ = std::move(name); }
    int Length() const;

    // Without a bundle the manifest stays as it was (and an error is logged).
    void LoadFromAssetbundle(const std::shared_ptr<vanto::AssetBundle>& bundle);
    void SaveBytes(std::vector<std::uint8_t> bytes) { manifestBytes = std::move(bytes); }
    // Writes the kept bytes into the writable bundles directory as a whole (temporary file, rename).
    // False when bytes were there but could not be written.
    bool SaveToDiskCahce() const;

    vanto::Hash128 GetAssetBundleHash(const std::string& name) const;
    std::vector<std::string> GetAllAssetBundleNames() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    std::vector<std::string> GetAllDependencies(const std::string& name) const;
    std::vector<std::string> GetDirectDependencies(const std::string& name) const;

    // Names of bundles that `otherManifest` has and this one lacks or holds with another hash, in the
    // other's order. Linear in the number of bundles: names are looked up through the manifest's index.
    std::vector<std::string> CompareTo(const Manifest* otherManifest) const;

    std::shared_ptr<vanto::AssetBundleManifest> manifest;
    // The manifest bundle file as downloaded; set only for the publisher's manifest.
    std::optional<std::vector<std::uint8_t>> manifestBytes;
    const std::vector<std::string> emptyStringArray;

  private:
    std::string assetbundleName_;
};

}  // namespace AssetBundles
