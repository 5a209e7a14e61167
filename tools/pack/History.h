#pragma once
// The published root's history: every kept release's bundles, once each, by content hash and in the
// form they travel; per release a record of which bundles it names and, for a release that can be served
// again, its manifest and size list. Rollouts, republishing and patches all read it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pack/Files.h"

namespace zelua::pack {

// Under the server root.
inline constexpr const char* kHistoryFolder = "History";
// Under AssetBundles/, beside the manifest; what the client reads to find a patch.
inline constexpr const char* kPatchIndexName = "AssetBundlesPatches.json";
inline constexpr const char* kPatchFolder = "Patches";

struct KeptRelease {
    std::string version;
    std::map<std::string, std::string> bundles;  // stored name -> content hash
    std::set<std::string> compressed;             // stored names that travel compressed
    // Its manifest and size list are kept too, so it can be served and republished; records left by an
    // older layout may only name bundles (patch bases).
    bool whole = false;
};

// History/Bundles/<hash>, the bundle as built; "<hash>.zst" for its compressed form.
std::filesystem::path StoredBundle(const std::filesystem::path& root, const std::string& hash, bool compressed);
std::filesystem::path StoredBundleOf(const std::filesystem::path& root, const KeptRelease& r, const std::string& name);
// History/Releases/<version>/: its manifest, size list and signature.
std::filesystem::path KeptReleaseFolder(const std::filesystem::path& root, const std::string& version);
// Oldest first.
std::vector<KeptRelease> ReadKeptReleases(const std::filesystem::path& root);
std::optional<KeptRelease> FindKeptRelease(const std::filesystem::path& root, const std::string& version);
// The record goes last: a release is kept once its record is there.
void WriteKeptRelease(const std::filesystem::path& root, const KeptRelease& release);
// The plain (unscrambled, uncompressed) bytes of bundle `name` as kept for `release`.
Bytes PlainKeptBundle(const std::filesystem::path& root, const KeptRelease& release, const std::string& name,
                      std::optional<std::uint8_t> xorKey);

struct PatchReport {
    int written = 0;   // patches kept
    int tooLarge = 0;  // made but larger than half the bundle
    std::uint64_t bytes = 0;
};

struct PatchTarget {
    const KeptRelease* release;
    std::filesystem::path bundlesDir;  // where the release is served, and the index and patches go
    // The plain bytes of one of its bundles, and whether that bundle travels scrambled.
    std::function<Bytes(const std::string& name)> plain;
    std::function<bool(const std::string& name)> scrambled;
    std::optional<std::uint8_t> xorKey;
};

// Writes patches from each changed bundle as the last `depth` kept releases before this one had it, and
// the patch index; patches of no entry are removed.
PatchReport WritePatches(const std::filesystem::path& root, const PatchTarget& target, int depth);
// Removes the patch index and every patch.
void RemovePatches(const std::filesystem::path& bundlesDir);

// Keeps the releases named (and the bundles they name); everything else in the history goes.
void PruneHistory(const std::filesystem::path& root, const std::set<std::string>& keptVersions);
// The versions to keep after publishing `published`: it, `alsoKept`, every newer release (a --force
// publish went below it), and the `count` before it.
std::set<std::string> VersionsToKeep(const std::filesystem::path& root, const std::string& published, int count,
                                     const std::set<std::string>& alsoKept);

}  // namespace zelua::pack
