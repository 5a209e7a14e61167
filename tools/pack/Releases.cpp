#include "pack/Releases.h"

#include <optional>

#include "pack/Files.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/update/UpdateLists.h"

namespace zelua::pack {

namespace fs = std::filesystem;
using zelua::config::BuildUtils;
using zelua::update::Rollout;

namespace {

constexpr const char* kReleasesFolder = "releases";

std::optional<Rollout> CurrentRollout(const fs::path& bundles) {
    const fs::path file = bundles / Rollout::kFileName;
    if (!fs::is_regular_file(file)) return std::nullopt;
    const Bytes raw = ReadBytes(file);
    return zelua::update::ParseRollout(std::string(raw.begin(), raw.end()));
}

}  // namespace

fs::path ReleaseFolder(const fs::path& serverRoot, const std::string& version) {
    return serverRoot / BuildUtils::AssetBundlesName / kReleasesFolder / version;
}

void KeepRelease(const fs::path& build, const fs::path& folder) {
    // Republished from its own folder: it is kept already.
    std::error_code ec;
    if (fs::equivalent(build, folder, ec)) return;
    const fs::path manifestFile = build / BuildUtils::AssetBundlesName;
    const Bytes manifestBytes = ReadBytes(manifestFile);
    if (const fs::path held = folder / BuildUtils::AssetBundlesName; fs::is_regular_file(held)) {
        if (ReadBytes(held) != manifestBytes)
            Fail("release " + folder.filename().string() +
                 " is already published with other content; publish it under a new resource version");
        return;
    }
    const fs::path fresh = folder.string() + ".new";
    fs::remove_all(fresh);
    for (const auto& name : ReadManifest(manifestFile)->GetAllAssetBundles()) {
        if (!fs::is_regular_file(build / name))
            Fail("bundle \"" + name + "\" of the manifest is missing in \"" + build.string() + "\"");
        CopyFile(build / name, fresh / name);
    }
    CopyFile(build / BuildUtils::AssetBundlesSizeFileName, fresh / BuildUtils::AssetBundlesSizeFileName);
    // The manifest last: a folder with its manifest is a whole release.
    WriteBytes(fresh / BuildUtils::AssetBundlesName, manifestBytes);
    fs::remove_all(folder);
    fs::rename(fresh, folder);
}

void CheckRolloutChange(const fs::path& bundles, const std::string& version, int percent, bool force) {
    const std::optional<Rollout> current = CurrentRollout(bundles);
    if (current && current->version == version && percent < current->percent && !force)
        Fail("release " + version + " already goes to " + std::to_string(current->percent) +
             "% of the devices; a smaller share leaves some of them with no way to get it (--force narrows "
             "it)");
}

void WriteRollout(const fs::path& bundles, const std::string& version, int percent) {
    const std::string folder = std::string(kReleasesFolder) + "/" + version + "/";
    WriteText(bundles / Rollout::kFileName, zelua::update::RolloutText({version, percent, folder}));
}

void EndRolloutUpTo(const fs::path& bundles, const std::string& version) {
    const std::optional<Rollout> current = CurrentRollout(bundles);
    if (current && BuildUtils::CheckIsNewVersion(version, current->version, false) == 0)
        fs::remove(bundles / Rollout::kFileName);
}

}  // namespace zelua::pack
