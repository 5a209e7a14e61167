#pragma once
// The releases a resource server tree keeps: each under AssetBundles/releases/<version>/ as a build
// folder holds it (manifest, size list, bundles), and the rollout file naming the one that goes to a
// share of the devices. Nothing but files, so any static server or CDN serves them.
#include <filesystem>
#include <string>

namespace zelua::pack {

std::filesystem::path ReleaseFolder(const std::filesystem::path& serverRoot, const std::string& version);
// Copies the build's manifest, size list and bundles into `folder`. A release already kept there with
// another manifest is refused: a published release never changes its files.
void KeepRelease(const std::filesystem::path& build, const std::filesystem::path& folder);
// Refuses to narrow the share of the release in rollout without `force`.
void CheckRolloutChange(const std::filesystem::path& bundles, const std::string& version, int percent,
                        bool force);
void WriteRollout(const std::filesystem::path& bundles, const std::string& version, int percent);
// A full release of `version` ends a rollout of it or of an older release.
void EndRolloutUpTo(const std::filesystem::path& bundles, const std::string& version);

}  // namespace zelua::pack
