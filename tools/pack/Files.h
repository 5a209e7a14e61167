#pragma once
// Files as the commands read and write them: a file is written whole, through a temporary file and a
// rename, so a failed command never leaves a half-written file under the final name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/Pack.h"

namespace vanto {
class AssetBundleManifest;
}

namespace zelua::pack {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] inline void Fail(const std::string& message) {
    throw PackError(message);
}

Bytes ReadBytes(const std::filesystem::path& path);
// The gzip form of `bytes` (what a static server sends to a client that takes gzip).
Bytes Gzip(std::span<const std::uint8_t> bytes);
// Writes `bytes` and then, beside it, its gzip copy "<path>.gz" (written second, so never older).
void WriteBytesWithGzip(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);

// A bundle written to a temporary file in the output folder while its content hash is taken, and
// scrambled on the way when the channel wants it; renamed to its stored name once that is known.
// Whatever was not kept is removed.
class PendingFile {
  public:
    explicit PendingFile(const std::filesystem::path& folder);
    PendingFile(PendingFile&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
    PendingFile(const PendingFile&) = delete;
    ~PendingFile();
    const std::filesystem::path& path() const { return path_; }
    void MoveTo(const std::filesystem::path& target);

  private:
    std::filesystem::path path_;
};

// Piece by piece, so that a large bundle or package is never held whole; written whole (temporary
// file, then rename).
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The build manifest held by a manifest bundle file.
std::shared_ptr<vanto::AssetBundleManifest> ReadManifest(const std::filesystem::path& file);

}  // namespace zelua::pack
