#pragma once
// Releases as publish handles them: read from a build folder or from the root's history, kept in the
// history, and served from a folder of the tree (the top level of AssetBundles/, or, for the release that
// goes to a share of the devices, AssetBundles/releases/<version>/ named by the rollout file). Nothing
// but files, so any static server or CDN serves them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/Files.h"
#include "pack/History.h"

namespace zelua::pack {

// A release's files, wherever they come from.
struct ReleaseFiles {
    std::filesystem::path manifest, sizeList;
    struct Bundle {
        std::string name, hash;
        std::filesystem::path travel;  // as it travels
        bool compressed = false;       // `travel` is a compressed frame
        std::filesystem::path built;   // the bundle as built, when at hand
    };
    std::vector<Bundle> bundles;  // manifest order
};

// A build folder's release; refuses a folder without manifest, size list or a listed bundle.
ReleaseFiles BuildReleaseFiles(const std::filesystem::path& build);
// A release kept whole in the root's history.
ReleaseFiles KeptReleaseFiles(const std::filesystem::path& root, const std::string& version);

// The plain bytes of a bundle (`xorKey` undoes the channel's scrambling), and whether it travels scrambled.
Bytes PlainBundleOf(const ReleaseFiles::Bundle& b, std::optional<std::uint8_t> xorKey);
bool TravelsScrambled(const ReleaseFiles::Bundle& b);

// Records `files` as release `version` in the history: bundles by content, manifest, size list and,
// with a signature, the signature. A version kept with another manifest is refused: a published release
// never changes its files.
KeptRelease KeepRelease(const std::filesystem::path& root, const ReleaseFiles& files, const std::string& version,
                        const std::optional<std::string>& signature);

// Puts the bundles of `files` into `folder` as the history holds them: hard links where the file system
// has them, else copies.
void ServeBundles(const std::filesystem::path& root, const KeptRelease& release, const std::filesystem::path& folder);

// Moves releases an earlier layout kept whole under AssetBundles/releases/<version>/ into the history,
// leaving only the folder the rollout file names.
void MigrateReleaseFolders(const std::filesystem::path& root);

// AssetBundles/releases/<version>/, the folder a staged release is served from.
std::filesystem::path StagedFolder(const std::filesystem::path& root, const std::string& version);
// Serves kept release `version` from its staged folder.
void ServeStaged(const std::filesystem::path& root, const KeptRelease& release);
// Removes the staged folders of every release but the one the rollout file names.
void DropUnstagedFolders(const std::filesystem::path& root);
// The release the rollout file names, if any.
std::optional<std::string> StagedVersion(const std::filesystem::path& bundles);

// Refuses to narrow the share of the release in rollout without `force`.
void CheckRolloutChange(const std::filesystem::path& bundles, const std::string& version, int percent,
                        bool force);
void WriteRollout(const std::filesystem::path& bundles, const std::string& version, int percent);
// A full release of `version` ends a rollout of it or of an older release.
void EndRolloutUpTo(const std::filesystem::path& bundles, const std::string& version);

}  // namespace zelua::pack
