#pragma once
// The published root's history: plain bundles of recent releases by content hash, a small index per
// release, and the patches from those bundles to the release in force.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vanto {
class AssetBundleManifest;
}

namespace zelua::pack {

// Under the server root.
inline constexpr const char* kHistoryFolder = "History";
// Under AssetBundles/, beside the manifest; what the client reads to find a patch.
inline constexpr const char* kPatchIndexName = "AssetBundlesPatches.json";
inline constexpr const char* kPatchFolder = "Patches";

struct PatchReport {
    int written = 0;     // patches kept
    int tooLarge = 0;    // made but larger than half the bundle
    std::uint64_t bytes = 0;
};

// Records the build's bundles as release `resVersion`, writes patches from each changed bundle as the
// last `depth` earlier releases had it, writes the patch index into `bundlesDir`, and prunes releases
// (and what only they named) older than those. `xorKey`: the channel's scrambling, for built bundles
// that are scrambled; patches travel scrambled like the bundles.
PatchReport UpdateHistory(const std::filesystem::path& root, const std::filesystem::path& build,
                          const std::filesystem::path& bundlesDir, const vanto::AssetBundleManifest& manifest,
                          const std::string& resVersion, int depth, std::optional<std::uint8_t> xorKey);

}  // namespace zelua::pack
