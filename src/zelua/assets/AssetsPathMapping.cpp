#include "zelua/assets/AssetsPathMapping.h"

#include <algorithm>

#include "vanto/base/Text.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace AssetBundles {

AssetsPathMapping::AssetsPathMapping() {
    assetName_ = AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName);
    assetbundleName_ = *AssetBundleUtility::AssetBundlePathToAssetBundleName(assetName_);
}

void AssetsPathMapping::Initialize(std::string_view content) {
    if (content.empty()) {
        Logger::LogError("ResourceNameMap empty!!");
        return;
    }
    // A large game's map has tens of thousands of lines: read in place, each key copied once.
    const size_t lines = static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1;
    pathLookup.reserve(pathLookup.size() + lines);
    assetbundleLookup.reserve(assetbundleLookup.size() + lines);
    for (std::string_view rest = content; !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            Logger::LogError("splitArr length < 2 : " + std::string(line));
            continue;
        }
        const std::string_view bundle = line.substr(0, comma);
        std::string_view path = line.substr(comma + 1);
        path = path.substr(0, path.find(','));  // fields after the second are not used
        if (auto it = pathLookup.find(path); it != pathLookup.end()) {
            // The build never repeats a path; keep the first line so one path has one bundle.
            if (it->second.assetbundleName != bundle)
                Logger::LogError("AssetsMap repeats a package path with another bundle: " + std::string(line));
            continue;
        }
        const std::string pathText(path), bundleText(bundle);
        pathLookup.emplace(pathText, ResourcesMapItem{bundleText, pathText});
        if (auto it = assetsLookup.find(bundle); it != assetsLookup.end())
            it->second.push_back(pathText);
        else
            assetsLookup.emplace(bundleText, std::vector<std::string>{pathText});
        assetbundleLookup.emplace(pathText, bundleText);
    }
}

bool AssetsPathMapping::MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                                     std::optional<std::string>& assetName) const {
    auto it = pathLookup.find(assetPath);
    if (it == pathLookup.end()) {
        assetbundleName.reset();
        assetName.reset();
        return false;
    }
    assetbundleName = it->second.assetbundleName;
    assetName = it->second.assetName;
    return true;
}

const std::vector<std::string>& AssetsPathMapping::GetAllAssetNames(std::string_view assetbundleName) const {
    auto it = assetsLookup.find(assetbundleName);
    return it == assetsLookup.end() ? emptyList : it->second;
}

std::vector<std::string> AssetsPathMapping::BundleNames() const {
    std::vector<std::string> out;
    out.reserve(assetsLookup.size());
    for (const auto& [bundle, paths] : assetsLookup) out.push_back(bundle);
    return out;
}

std::optional<std::string> AssetsPathMapping::GetAssetBundleName(std::string_view assetName) const {
    auto it = assetbundleLookup.find(assetName);
    if (it == assetbundleLookup.end()) return std::nullopt;
    return it->second;
}

namespace {

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// "_[0-9a-f]{32}.assetbundle" ending at `end`; "." is any character but a line feed.
bool SuffixEndsAt(std::string_view s, size_t end) {
    constexpr std::string_view kTail = "assetbundle";
    constexpr size_t kLen = 1 + 32 + 1 + 11;
    if (end < kLen) return false;
    const size_t start = end - kLen;
    if (s[start] != '_') return false;
    for (size_t i = start + 1; i < start + 33; ++i)
        if (!IsLowerHex(s[i])) return false;
    if (s[start + 33] == '\n') return false;
    return s.substr(start + 34, kTail.size()) == kTail;
}

}  // namespace

std::string HashNameTableKey(std::string_view storedName) {
    // "$" also matches before a final line feed.
    bool match =
        SuffixEndsAt(storedName, storedName.size()) ||
        (!storedName.empty() && storedName.back() == '\n' && SuffixEndsAt(storedName, storedName.size() - 1));
    if (!match) return std::string(storedName);
    return std::string(storedName.substr(0, storedName.size() - 45)) + AssetBundleConfig::AssetBundleSuffix;
}

}  // namespace AssetBundles
