/*
 * Builds the locations of bundle files and converts between asset paths and bundle names.
 * Locations start from a platform directory and gain configured folder names through one join
 * helper; the lookup for loading prefers the writable copy and falls back to the packaged one. The
 * functions keep no state of their own, but the lookup depends on the files on disk and on which
 * stored files are ignored at that moment.
 */
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/StoredBundles.h"

#include <filesystem>

#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace AssetBundles {

namespace {

// An empty part returns the base untouched, so callers can chain optional folders without testing
// each one.
std::string JoinIfAny(std::string base, std::string_view part) {
    if (part.empty()) return base;
    return vanto::path::Combine(base, part);
}

}  // namespace

std::string AssetBundleUtility::GetStreamingAssetsFilePath(std::string_view assetPath, bool,
                                                           std::string_view sFolderName) {
    return JoinIfAny(JoinIfAny(vanto::Application::packagedPath(), sFolderName), assetPath);
}

std::string AssetBundleUtility::GetStreamingAssetsDataPath(std::string_view assetPath) {
    return GetStreamingAssetsFilePath(assetPath, false, AssetBundleConfig::AssetBundlesFolderName);
}

std::string AssetBundleUtility::GetPersistentDataPath(std::string_view assetPath) {
    std::string dir =
        JoinIfAny(vanto::Application::writablePath(), AssetBundleConfig::PersistentParent);
    dir = JoinIfAny(std::move(dir), AssetBundleConfig::AssetBundlesFolderName);
    return JoinIfAny(std::move(dir), assetPath);
}

std::string AssetBundleUtility::GetPersistentFilePath(std::string_view assetPath, bool wwwUrl) {
    std::string path = GetPersistentDataPath(assetPath);
    return wwwUrl ? "file://" + path : path;
}

bool AssetBundleUtility::CheckPersistentFileExsits(std::string_view filePath) {
    std::error_code ec;
    // With the error_code overload a failed query gives false instead of throwing. A directory of
    // that name also gives false.
    return std::filesystem::is_regular_file(GetPersistentDataPath(filePath), ec);
}

std::string AssetBundleUtility::GetAssetBundleFileUrl(std::string_view filePath, bool wwwUrl) {
    // A stored file the manifest in force does not list is passed over.
    if (CheckPersistentFileExsits(filePath) && !StoredBundles::Ignored(filePath))
        return GetPersistentFilePath(filePath, wwwUrl);
    // Existence is not checked here, so the result is where the file should be, not proof that it
    // is there.
    return GetStreamingAssetsFilePath(filePath, false, AssetBundleConfig::AssetBundlesFolderName);
}

bool AssetBundleUtility::IsInsideWritableRoot(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // weakly_canonical resolves the part that exists and normalises the rest, so a target not
    // created yet can be tested. The root is resolved the same way; otherwise a link in its own
    // path would make inside files look outside.
    const fs::path root = fs::weakly_canonical(fs::absolute(vanto::Application::writablePath(), ec), ec);
    if (ec) return false;
    const fs::path real = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec) return false;
    const fs::path rel = real.lexically_relative(root);
    // With root /w, /w/a/b gives a/b and passes, while /w2/a gives ../w2/a and fails, which a
    // plain prefix test would let through. The root itself gives "." and passes.
    return !rel.empty() && *rel.begin() != "..";
}

std::optional<std::string> AssetBundleUtility::AssetBundlePathToAssetBundleName(std::string_view assetPath) {
    if (assetPath.empty()) return std::nullopt;
    std::string name(assetPath);
    if (vanto::text::StartsWith(name, "Assets/")) name = AssetsPathToPackagePath(name);
    name = vanto::text::ReplaceAll(name, " ", "");
    // Dots must be replaced before the suffix is added, or the suffix would lose its own.
    // "Assets/AssetsPackage/UI/My Icon.png" becomes "ui/myicon_png" plus the lower-cased suffix.
    name = vanto::text::ReplaceAll(name, ".", "_");
    name += AssetBundleConfig::AssetBundleSuffix;
    return vanto::text::ToLowerAscii(name);
}

std::string AssetBundleUtility::PackagePathToAssetsPath(std::string_view assetPath) {
    return std::string(kPackageRoot) + std::string(assetPath);
}

bool AssetBundleUtility::IsPackagePath(std::string_view assetPath) {
    return vanto::text::StartsWith(assetPath, kPackageRoot);
}

std::string AssetBundleUtility::AssetsPathToPackagePath(std::string_view assetPath) {
    if (IsPackagePath(assetPath)) return std::string(assetPath.substr(kPackageRoot.size()));
    // A path outside the package root is logged and returned unchanged, so the caller carries on
    // with the full path.
    Logger::LogError("Asset path is not a package path!");
    return std::string(assetPath);
}

}  // namespace AssetBundles
