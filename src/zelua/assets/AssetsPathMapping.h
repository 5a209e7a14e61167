#pragma once
// The path map: which bundle holds which asset, read from the text asset AssetsMap.bytes.
#include <cstdint>
#include <memory>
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
    // Main thread only (the lists are made when first asked for).
    const std::vector<std::string>& GetAllAssetNames(std::string_view assetbundleName) const;
    std::optional<std::string> GetAssetBundleName(std::string_view assetName) const;

    size_t Count() const { return rows_.size(); }
    // Every bundle field the map holds, in no particular order.
    std::vector<std::string> BundleNames() const;

  private:
    // A large game's map has tens of thousands of lines: the text is kept whole and indexed in place, so
    // a line costs no allocation of its own.
    struct Span {
        const char* data;
        uint32_t size;
        std::string_view view() const { return {data, size}; }
    };
    struct Row {
        Span path;
        uint32_t bundle;        // index into bundles_
        uint32_t nextInBundle;  // the bundle's next row + 1, 0 at its last
    };
    struct Bundle {
        Span name;
        uint32_t first, last;  // rows
    };
    // Open addressing over names held elsewhere: slot = hash bits and entry + 1 (0 for free).
    class Index {
      public:
        template <class NameOf>
        std::optional<uint32_t> Find(std::string_view name, size_t hash, const NameOf& nameOf) const;
        template <class NameOf>
        void Insert(size_t hash, uint32_t entry, size_t count, const NameOf& nameOf);
        template <class NameOf>
        void Reserve(size_t count, const NameOf& nameOf);

      private:
        struct Slot {
            uint32_t hash = 0, entry = 0;
        };
        std::vector<Slot> slots_;
    };

    std::vector<std::unique_ptr<const std::string>> texts_;  // every content given, where the rows point
    std::vector<Row> rows_;
    std::vector<Bundle> bundles_;
    Index pathIndex_, bundleIndex_;
    mutable std::unordered_map<uint32_t, std::vector<std::string>> assetsOf_;
    std::vector<std::string> emptyList;
    std::string assetName_;
    std::string assetbundleName_;
};

// The hash name table's key for a stored bundle name: a name ending in "_" + 32 lower-case hex digits +
// any one character + "assetbundle" (also just before a final line feed) loses its last 45 characters
// and gets ".assetbundle"; any other name is its own key.
std::string HashNameTableKey(std::string_view storedName);

}  // namespace AssetBundles
