#pragma once
// The build manifest: every bundle of one build in build order, its content hash and its direct
// dependencies. Stored as the asset kManifestAssetName of the manifest bundle.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/base/Result.h"

namespace vanto {

// Look-ups by string_view without building a string each time.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The engine's fixed name of the manifest asset inside the manifest bundle.
inline constexpr const char* kManifestAssetName = "AssetBundleManifest";

struct Hash128 {
    std::array<uint8_t, 16> bytes{};

    // The content hash of a bundle: the first 16 bytes of the SHA-256 of the plain bundle file.
    static Hash128 OfBundleFile(std::span<const uint8_t> plainBundleBytes);
    // Exactly 32 hexadecimal digits (either case); nullopt otherwise.
    static std::optional<Hash128> Parse(std::string_view hex);
    // 32 lower-case hexadecimal digits.
    std::string ToString() const;
    bool isValid() const;  // not all zero
    bool operator==(const Hash128&) const = default;
};

class AssetBundleManifest : public Asset {
  public:
    struct Entry {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;  // direct, as the build wrote them
    };
    AssetBundleManifest(std::string name, std::vector<Entry> entries);
    // Parses the stored form; fails when it is not a manifest. `padded`: at least kDecodePadding
    // readable bytes follow `data`, which spares a copy of it.
    static Result<std::shared_ptr<AssetBundleManifest>> Decode(std::string name, std::span<const uint8_t> data,
                                                               bool padded = false);
    static constexpr size_t kDecodePadding = 64;

    // Bundle names in build order.
    std::vector<std::string> GetAllAssetBundles() const;
    // Zero hash for a name the manifest does not list.
    Hash128 GetAssetBundleHash(std::string_view bundleName) const;
    // Empty for a name the manifest does not list.
    std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
    // Every bundle needed directly or indirectly, in build order, without the bundle itself and
    // without repeats; a cycle ends where it closes. Names not in the manifest come last, in the
    // order they are first met.
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
    bool Contains(std::string_view bundleName) const;
    const std::vector<Entry>& entries() const { return entries_; }

  protected:
    void ReleaseData() override;

  private:
    // Open addressing over the names in entries_ (which never change once the manifest is built): a
    // manifest of tens of thousands of bundles is indexed in a few milliseconds and little memory.
    class NameIndex {
      public:
        // False when the name is already in (the first one stays).
        bool Insert(const std::vector<Entry>& entries, size_t i);
        std::optional<size_t> Find(const std::vector<Entry>& entries, std::string_view name) const;
        void Reserve(size_t count);
        void Clear() { slots_.clear(); }

      private:
        struct Slot {
            uint32_t hash = 0;
            uint32_t index = 0;  // entry + 1; 0 for a free slot
        };
        std::vector<Slot> slots_;
    };
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> entries_;
    NameIndex index_;
    std::string repeated_;  // the first name listed twice, if any
};

}  // namespace vanto

// The writer of the stored form comes with the manifest.
#include "vanto/assets/ManifestWriter.h"
