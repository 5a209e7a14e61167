// The manifest asset: any stored form decodes or is refused; a decoded manifest answers every query of
// the update (hashes, dependency closure, comparison) without faults.
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/assets/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::Scratch();
    auto decoded = vanto::AssetBundleManifest::Decode("AssetBundleManifest", std::span(data, size)).value_or(nullptr);
    if (!decoded) return 0;
    AssetBundles::Manifest manifest, empty;
    manifest.manifest = decoded;
    for (const auto& name : manifest.GetAllAssetBundleNames()) {
        manifest.GetAssetBundleHash(name);
        manifest.GetDirectDependencies(name);
        manifest.GetAllDependencies(name);
    }
    manifest.GetAllAssetBundlesWithVariant();
    if (!manifest.CompareTo(&manifest).empty()) __builtin_trap();  // a manifest never differs from itself
    empty.CompareTo(&manifest);
    manifest.CompareTo(&empty);
    return 0;
}
