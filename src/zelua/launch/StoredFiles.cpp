#include "zelua/launch/StoredFiles.h"

#include <filesystem>

#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Result.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/AssetsPathMapping.h"
#include "zelua/assets/Manifest.h"
#include "zelua/assets/StoredBundles.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/GameUtility.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;
using zelua::config::BuildUtils;
using zelua::config::GameUtility;

namespace zelua::launch {

namespace fs = std::filesystem;
using AssetBundles::AssetBundleUtility;

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself, so a link whose target is gone still counts as present and gets
    // set aside, not overlooked.
    return fs::exists(fs::symlink_status(path, ec));
}

// Opens a stored bundle and loads one asset of it, or says why either fails.
template <class A>
vanto::Result<std::shared_ptr<A>> LoadStoredAsset(const std::string& path, std::string_view asset,
                                                  vanto::AssetType type) {
    auto opened = vanto::AssetBundle::LoadFromFile(path);
    if (!opened) return vanto::Fail(opened.reason());
    std::shared_ptr<vanto::AssetBundle> bundle = std::move(*opened);
    auto loaded = std::dynamic_pointer_cast<A>(bundle->LoadAsset(asset, type));
    bundle->Unload(false);
    if (!loaded) return vanto::Fail("it holds no readable " + std::string(asset));
    return loaded;
}

// The packaged manifest, scrambled or not; null when it does not open.
std::shared_ptr<vanto::AssetBundleManifest> LoadPackagedManifest() {
    const std::string path = AssetBundleUtility::GetStreamingAssetsDataPath(BuildUtils::AssetBundlesName);
    std::optional<std::vector<std::uint8_t>> bytes = GameUtility::SafeReadAllBytes(path);
    if (!bytes) return nullptr;
    if (!zelua::crypto::AESTool::IsPlain(*bytes)) zelua::crypto::AESTool::DeCryByte(*bytes);
    std::shared_ptr<vanto::AssetBundle> bundle = vanto::AssetBundle::LoadFromMemory(std::move(*bytes)).value_or(nullptr);
    if (!bundle) return nullptr;
    auto manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(
        bundle->LoadAsset(AssetBundles::Manifest::assetName, vanto::AssetType::Manifest));
    bundle->Unload(false);
    return manifest;
}

}  // namespace

void SetAsideStoredFile(const std::string& path, const std::string& why) {
    AssetBundles::SetAsideStoredFile(path, "does not open (" + why + ")", ", the packaged one is used");
}

StoredVersion ReadStoredVersion(const std::string& path) {
    if (!Exists(path)) return {};
    StoredVersion stored{GameUtility::SafeReadAllText(path), std::nullopt};
    const std::optional<std::string>& text = stored.read;
    if (!text) {
        SetAsideStoredFile(path, "it cannot be read");
    } else if (!text->empty() && !BuildUtils::IsVersion(*text)) {
        SetAsideStoredFile(path, "\"" + *text + "\" is not a version");
    } else {
        stored.version = text;
    }
    return stored;
}

bool SetAsideDamagedStoredBundles() {
    AssetBundles::AssetBundleManager* mgr = AssetBundles::AssetBundleManager::Instance();
    const std::string manifestPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::AssetBundlesName);
    bool manifestDamaged = false;
    std::shared_ptr<vanto::AssetBundleManifest> manifest;
    if (Exists(manifestPath)) {
        auto loaded = LoadStoredAsset<vanto::AssetBundleManifest>(manifestPath, AssetBundles::Manifest::assetName,
                                                                  vanto::AssetType::Manifest);
        if (loaded) {
            manifest = std::move(*loaded);
        } else {
            SetAsideStoredFile(manifestPath, loaded.reason());
            manifestDamaged = true;
        }
    }

    // Every stored bundle is held against the manifest in force before anything loads it.
    const std::shared_ptr<vanto::AssetBundleManifest> inForce = manifest ? manifest : LoadPackagedManifest();
    if (inForce) {
        const AssetBundles::StoredBundles::Outcome checked =
            AssetBundles::StoredBundles::Check(*inForce, manifest != nullptr);
        if (checked.hashed > 0) Logger::Log("trw;GameLaunch;checked {0} stored bundles", checked.hashed);
    }

    // The path map's stored name as initialisation will ask for it (hash names come from the manifest);
    // initialisation builds the name table again.
    mgr->ComputeABNamesWithHash(manifest.get());
    const AssetBundles::AssetsPathMapping mapping;
    const std::string mapPath = AssetBundleUtility::GetPersistentDataPath(
        mgr->GetCurrentAssetBundleName(mgr->GetABNameWithHash(mapping.AssetbundleName())));
    bool mapDamaged = false;
    std::optional<std::string> mapText;
    if (Exists(mapPath)) {
        const auto text = LoadStoredAsset<vanto::TextAsset>(mapPath, mapping.AssetName(), vanto::AssetType::Text);
        if (!text) {
            SetAsideStoredFile(mapPath, text.reason());
            mapDamaged = true;
        } else {
            mapText = (*text)->text();
        }
    }
    // Read once: the manager's initialisation takes what was read and checked here. The map only beside
    // the stored manifest (its stored name comes from that manifest); a packaged one is left to it.
    if (!mapDamaged) mgr->AdoptCheckedFiles(inForce, manifest ? std::move(mapText) : std::nullopt);
    if (mapDamaged && manifest) {
        // Its entry for the map matches the server's: with it the update would never fetch the map.
        GameUtility::SafeDeleteFile(manifestPath);
        Logger::Log("trw;GameLaunch;stored manifest removed with the path map; the update fetches both again");
    }

    return manifestDamaged || mapDamaged || !AssetBundles::StoredBundles::ToFetch().empty();
}

}  // namespace zelua::launch
