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
    std::uint64_t size = 0;       // of the patch, as it travels
    std::uint64_t plainSize = 0;  // of the bundle it rebuilds; a frame declaring another is refused
};

// Where the patch from `from` to `to` lies under the resource address.
std::string PatchFileOf(const vanto::Hash128& from, const vanto::Hash128& to);

// The patch files that could serve `names`, from what `held` and `wanted` give them.
std::vector<std::string> CandidatePatchFiles(const vanto::AssetBundleManifest& held,
                                             const vanto::AssetBundleManifest& wanted,
                                             const std::vector<std::string>& names);

// Entries of the index text by bundle name; entries that do not read as a patch of ours (or give no
// size for the bundle they rebuild) are left out: the updater then fetches those bundles whole.
std::map<std::string, std::vector<PatchEntry>> ParsePatchIndex(const std::string& text);

}  // namespace zelua::update
