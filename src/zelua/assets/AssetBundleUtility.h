#pragma once
// Where bundle files live (packaged and writable bundles directories), and how package folders and files
// become bundle names.
#include <optional>
#include <string>
#include <string_view>

namespace AssetBundles {

class AssetBundleUtility {
  public:
    AssetBundleUtility() = delete;

    static constexpr std::string_view kPackageRoot = "Assets/AssetsPackage/";

    // The packaged resources directory joined with `sFolderName`, then with `assetPath` when not empty.
    // `wwwUrl` has no effect: the packaged location is returned as the platform reports it.
    static std::string GetStreamingAssetsFilePath(std::string_view assetPath, bool wwwUrl,
                                                  std::string_view sFolderName);
    static std::string GetStreamingAssetsDataPath(std::string_view assetPath);
    // The writable bundles directory (an absolute path), joined with `assetPath` when not empty.
    static std::string GetPersistentDataPath(std::string_view assetPath);
    static std::string GetPersistentFilePath(std::string_view assetPath, bool wwwUrl);
    static bool CheckPersistentFileExsits(std::string_view filePath);
    // Whether `path`, its links followed as far as it exists, stays inside the writable data directory:
    // a link planted in it must not make a store land elsewhere.
    static bool IsInsideWritableRoot(std::string_view path);
    // The writable copy when it exists, else the packaged one.
    static std::string GetAssetBundleFileUrl(std::string_view filePath, bool wwwUrl);

    // The logical bundle name of a package folder or file; null for an empty argument.
    static std::optional<std::string> AssetBundlePathToAssetBundleName(std::string_view assetPath);
    static std::string PackagePathToAssetsPath(std::string_view assetPath);
    static bool IsPackagePath(std::string_view assetPath);
    static std::string AssetsPathToPackagePath(std::string_view assetPath);
};

}  // namespace AssetBundles
