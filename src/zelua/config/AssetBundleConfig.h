#pragma once
// Folders, suffixes and map files of the resource bundle layout.
#include <string>

namespace AssetBundles {

class AssetBundleConfig {
  public:
    AssetBundleConfig() = delete;

    static constexpr const char* AssetBundlesFolderName = "AssetBundles";
    static constexpr const char* AssetBundleSuffix = ".assetbundle";
    static constexpr const char* AssetsFolderName = "AssetsPackage";
    static constexpr const char* ChannelFolderName = "Channel";
    static constexpr const char* AssetsPathMapFileName = "AssetsMap.bytes";
    static constexpr const char* AssetBundleServerUrlFileName = "AssetBundleServerUrl.txt";
    static constexpr const char* VariantMapParttren = "Variant";
    static constexpr const char* CommonMapPattren = ",";
    static constexpr const char* AssetMovieFolderName = "Movie";
    static constexpr const char* AssetDontAB = "DontAB";

    // When not empty, a folder between the writable data directory and its bundle folder.
    static inline std::string PersistentParent;
};

}  // namespace AssetBundles
