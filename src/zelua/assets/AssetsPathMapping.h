#pragma once
// The path map: which bundle holds which asset, read from the text asset AssetsMap.bytes.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace AssetBundles {

struct ResourcesMapItem {
    std::string assetbundleName;
    std::string assetName;
};

class AssetsPathMapping {
  public:
    static constexpr const char* PATTREN = ",";

    AssetsPathMapping();

    const std::string& AssetName() const { return assetName_; }
    const std::string& AssetbundleName() const { return assetbundleName_; }

    // Lines "bundle,package path[,...]" separated by line feeds; nothing is trimmed.
    void Initialize(std::string_view content);

    // For a known package path: the bundle field and the package path.
    bool MapAssetPath(std::string_view assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName) const;
    // The package paths of a bundle in file order; one shared empty list for a bundle the map does not name.
    const std::vector<std::string>& GetAllAssetNames(std::string_view assetbundleName) const;
    std::optional<std::string> GetAssetBundleName(std::string_view assetName) const;

    size_t Count() const { return pathLookup.size(); }
    // Every bundle field the map holds, in no particular order.
    std::vector<std::string> BundleNames() const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    Map<ResourcesMapItem> pathLookup;
    Map<std::vector<std::string>> assetsLookup;
    Map<std::string> assetbundleLookup;
    std::vector<std::string> emptyList;
    std::string assetName_;
    std::string assetbundleName_;
};

// The hash name table's key for a stored bundle name: a name ending in "_" + 32 lower-case hex digits +
// any one character + "assetbundle" (also just before a final line feed) loses its last 45 characters
// and gets ".assetbundle"; any other name is its own key.
std::string HashNameTableKey(std::string_view storedName);

}  // namespace AssetBundles
