#pragma once
// zstd for what travels: whole bundles, and patches made with an older plain bundle as reference.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "pack/Files.h"

namespace zelua::pack {

inline constexpr int kBundleCompressionLevel = 19;

// Compresses the bundle file `plainFile` (scrambled on disk when `xorKey` is set) into `out`, scrambled
// the same way; returns the size written. The frame declares its size, which the client relies on.
std::uint64_t CompressBundleFile(const std::filesystem::path& plainFile, std::optional<std::uint8_t> xorKey,
                                 const std::filesystem::path& out);

// A frame that rebuilds `target` from `base` (both plain bundles).
Bytes MakePatch(std::span<const std::uint8_t> base, std::span<const std::uint8_t> target);

// Bytes of a file with the scrambling undone (`xorKey` when the file is not a plain bundle).
Bytes ReadPlainBundle(const std::filesystem::path& file, std::optional<std::uint8_t> xorKey);
// The plain bundle held compressed in `file` (scrambled with `xorKey` when it is not a bare frame).
Bytes ReadCompressedBundle(const std::filesystem::path& file, std::optional<std::uint8_t> xorKey);

}  // namespace zelua::pack
