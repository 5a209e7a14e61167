/*
 * Answers questions about one build's bundles from a parsed manifest asset, and lists what differs
 * from another build. Until a load succeeds, queries give zero, a default hash or empty lists
 * instead of failing. The downloaded bytes are separate state: saving writes those, not the parsed
 * manifest.
 */
#include "zelua/assets/Manifest.h"

#include "vanto/assets/AssetBundle.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/GameUtility.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;
using zelua::config::BuildUtils;
using zelua::config::GameUtility;

namespace AssetBundles {

Manifest::Manifest() : assetbundleName_(BuildUtils::AssetBundlesName) {
    if (assetbundleName_.empty()) Logger::LogError("You should set AssetBundlesName first!");
}

int Manifest::Length() const {
    return manifest ? static_cast<int>(manifest->entries().size()) : 0;
}

// A null bundle keeps the previous manifest, but an asset of another type makes the cast null and
// so replaces a manifest loaded earlier.
void Manifest::LoadFromAssetbundle(const std::shared_ptr<vanto::AssetBundle>& bundle) {
    if (!bundle) {
        Logger::LogError("Manifest LoadFromAssetbundle assetbundle null!");
        return;
    }
    manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(bundle->LoadAsset(assetName));
}

bool Manifest::SaveToDiskCahce() const {
    // Having nothing to write counts as success, so true does not prove that a file exists.
    if (!manifestBytes || manifestBytes->empty()) return true;
    const std::string path = AssetBundleUtility::GetPersistentDataPath(assetbundleName_);
    // The file name can be changed through set_AssetbundleName, so the resulting path is checked
    // before any bytes are written.
    if (!AssetBundleUtility::IsInsideWritableRoot(path)) {
        Logger::LogError("trw;UpdateFinish;refusing to store the manifest outside the writable folder: " + path);
        return false;
    }
    return GameUtility::SafeWriteAllBytes(path, *manifestBytes);
}

vanto::Hash128 Manifest::GetAssetBundleHash(const std::string& name) const {
    return manifest ? manifest->GetAssetBundleHash(name) : vanto::Hash128{};
}

std::vector<std::string> Manifest::GetAllAssetBundleNames() const {
    return manifest ? manifest->GetAllAssetBundles() : emptyStringArray;
}

std::vector<std::string> Manifest::GetAllAssetBundlesWithVariant() const {
    // Our bundle format has no variants.
    return emptyStringArray;
}

std::vector<std::string> Manifest::GetAllDependencies(const std::string& name) const {
    return manifest ? manifest->GetAllDependencies(name) : emptyStringArray;
}

std::vector<std::string> Manifest::GetDirectDependencies(const std::string& name) const {
    return manifest ? manifest->GetDirectDependencies(name) : emptyStringArray;
}

std::vector<std::string> Manifest::CompareTo(const Manifest* otherManifest) const {
    std::vector<std::string> result;
    if (!otherManifest || !otherManifest->manifest) return result;
    const auto& others = otherManifest->manifest->entries();
    // With no manifest here, each bundle of the other build counts as missing.
    if (!manifest) {
        result.reserve(others.size());
        for (const auto& entry : others) result.push_back(entry.name);
        return result;
    }
    const vanto::Hash128 zero{};
    const auto& mineEntries = manifest->entries();
    for (size_t i = 0; i < others.size(); ++i) {
        const auto& entry = others[i];
        // Two builds of one game list their bundles in the same order: the entry at the same place is
        // checked first (a sequential walk), the index only when it is another bundle.
        bool sameSlot = i < mineEntries.size() && mineEntries[i].name == entry.name;
        // With a, b here and a, x, b there, a matches by place, while x and b go through the index
        // because slot 1 holds b and slot 2 does not exist.
        const vanto::Hash128 mine = sameSlot ? mineEntries[i].hash : manifest->GetAssetBundleHash(entry.name);
        if (mine == entry.hash) continue;
        // Both branches list the bundle and differ only in the log text; Contains separates an
        // absent bundle from one stored with a zero hash.
        if (!sameSlot && mine == zero && !manifest->Contains(entry.name)) {
            Logger::Log("trw;CompareTo;本地没有资源;" + entry.name);
            result.push_back(entry.name);
        } else {
            Logger::Log("trw;CompareTo;对文件hash对比;" + entry.name);
            result.push_back(entry.name);
        }
    }
    return result;
}

}  // namespace AssetBundles
