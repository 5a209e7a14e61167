#pragma once
// Resource bundles: our own file format.
//
//   offset  size  field
//   0       7     signature "VANTOAB" (kPlainBundleSignature)
//   7       1     format version (kBundleFormatVersion)
//   8       4     asset count                  (all integers little-endian)
//   12      4     table size in bytes
//   16      4     CRC-32 of the table
//   20      8     data size in bytes
//   28      ...   table: per asset, sorted by path (bytewise): u16 path length, path (UTF-8),
//                 u8 type (AssetType), u64 offset into the data, u64 size
//   ...     ...   data: the assets' bytes, in table order, back to back
//
// Opening reads the header and the table only; an asset's bytes are read when it is loaded. The same
// assets always give the same bytes (sorted, no time stamps).
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/base/Result.h"
#include "vanto/core/Object.h"

namespace vanto {

// The plain-bundle signature: a file starting with these 7 bytes is an unscrambled bundle.
inline constexpr char kPlainBundleSignature[] = "VANTOAB";
inline constexpr size_t kPlainBundleSignatureLength = 7;
inline constexpr uint8_t kBundleFormatVersion = 1;
inline constexpr size_t kBundleHeaderSize = 28;

// True when `bytes` starts with the plain-bundle signature.
bool HasPlainBundleSignature(std::span<const uint8_t> bytes);
// The checksum the header carries of the asset table.
uint32_t BundleTableCrc(std::span<const uint8_t> table);

class BundleLoadRequest;
class AssetLoadRequest;

class AssetBundle : public Object {
  public:
    struct TableEntry {
        std::string_view path;  // into the bundle's copy of the table; valid while the bundle lives
        AssetType type;
        uint64_t offset;  // into the data section
        uint64_t size;
    };

    // Header-only open. Fails, with the reason also in the engine log, for a file that is missing or
    // is not a well-formed bundle.
    static Result<std::shared_ptr<AssetBundle>> LoadFromFile(const std::string& path);
    static Result<std::shared_ptr<AssetBundle>> LoadFromMemory(std::vector<uint8_t> bytes);
    // The same, observed done at the next frame (at once without a running engine).
    static std::shared_ptr<BundleLoadRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<BundleLoadRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

    ~AssetBundle() override;

    // By exact assets path. Loading the same asset again while it lives gives the same object.
    // Null when absent or of another type (a texture asked for as a sprite gives a sprite over the whole
    // image); null and logged when undecodable or the bundle is unloaded.
    std::shared_ptr<Asset> LoadAsset(std::string_view name);
    std::shared_ptr<Asset> LoadAsset(std::string_view name, AssetType type);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name, AssetType type) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, type));
    }
    std::shared_ptr<AssetLoadRequest> LoadAssetAsync(std::string_view name);
    std::shared_ptr<AssetLoadRequest> LoadAssetAsync(std::string_view name, AssetType type);

    // Assets paths in table order (sorted).
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view name) const;
    const std::vector<TableEntry>& table() const { return table_; }

    // Closes the bundle; afterwards nothing more can be loaded from it. With `unloadAllLoadedObjects`
    // the assets loaded from it (and still alive) are destroyed, so weak handles to them read null;
    // without, they stay alive while someone holds them.
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return unloaded_; }

    // Bytes read from the file or buffer so far (header, table and asset reads).
    uint64_t bytesRead() const;
    uint64_t sourceSize() const { return sourceSize_; }

    struct Source;  // where the bytes come from (file or memory)

  protected:
    void DestroyNow() override;

  private:
    explicit AssetBundle(std::string name);
    static Result<std::shared_ptr<AssetBundle>> Open(std::string label, std::unique_ptr<Source> source);
    const TableEntry* FindEntry(std::string_view name) const;
    std::shared_ptr<Asset> Materialize(const TableEntry& entry);
    std::shared_ptr<Asset> Logged(const TableEntry& entry, Result<std::shared_ptr<Asset>> asset);
    Result<std::shared_ptr<Asset>> Decode(const TableEntry& entry, std::vector<uint8_t>& bytes);
    std::shared_ptr<Asset> SpriteOfTexture(const TableEntry& entry);

    std::unique_ptr<Source> source_;
    std::unique_ptr<uint8_t[]> tableBytes_;
    std::vector<TableEntry> table_;
    uint64_t dataStart_ = 0;
    uint64_t bytesRead_ = 0;
    uint64_t sourceSize_ = 0;
    bool unloaded_ = false;
    std::map<std::string, std::weak_ptr<Asset>, std::less<>> loaded_;
    std::map<std::string, std::weak_ptr<Asset>, std::less<>> spritesOfTextures_;
};

}  // namespace vanto

// What a bundle hands out, and what builds one, come with it.
#include "vanto/assets/AssetLoadRequest.h"
#include "vanto/assets/BundleLoadRequest.h"
#include "vanto/assets/BundleWriter.h"
