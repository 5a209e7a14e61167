#pragma once
// The publisher's list of patches: for a bundle, which earlier content (by hash) it can be rebuilt from
// and where that patch is.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vanto/assets/AssetBundleManifest.h"

namespace zelua::update {

// Beside the manifest on the resource server.
inline constexpr const char* kPatchIndexName = "AssetBundlesPatches.json";

struct PatchEntry {
    vanto::Hash128 from, to;
    std::string file;  // under the resource address: "Patches/<to>/<from>.patch"
    std::uint64_t size = 0;
};

// Entries of the index text by bundle name; entries that do not read as a patch of ours are left out
// (the updater then fetches those bundles whole).
std::map<std::string, std::vector<PatchEntry>> ParsePatchIndex(const std::string& text);

}  // namespace zelua::update
