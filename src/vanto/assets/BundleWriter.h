#pragma once
// Builds bundle files (the layout is described with AssetBundle).
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/base/Result.h"

namespace vanto {

// Builds bundle files. Add throws std::invalid_argument for an empty path, a path longer than 65535
// bytes, or a path added twice.
class BundleWriter {
  public:
    void Add(std::string path, AssetType type, std::vector<uint8_t> bytes);
    void AddText(std::string path, std::string_view text);
    // An asset read from `file` (of `size` bytes) only while the bundle is written, so that large
    // files are never held whole. A file whose length differs by then makes the writing throw.
    void AddFile(std::string path, AssetType type, std::string file, uint64_t size);
    // The bundle file in order, in pieces of at most kWriteChunk bytes; fails when a file source
    // cannot be read or no longer has its length.
    static constexpr size_t kWriteChunk = size_t(1) << 20;
    Status Write(const std::function<void(std::span<const uint8_t>)>& sink) const;
    // The whole file in memory, for bundles built in memory; throws std::runtime_error where Write fails.
    std::vector<uint8_t> ToBytes() const;
    // Written to a temporary file beside `path` and renamed into place; a failure is also logged.
    Status WriteFile(const std::string& path) const;
    size_t size() const { return assets_.size(); }

  private:
    struct Item {
        AssetType type;
        std::vector<uint8_t> bytes;
        std::string file;  // when set, the bytes are read from here
        uint64_t size = 0;
    };
    std::map<std::string, Item> assets_;  // bytewise order
};

}  // namespace vanto
