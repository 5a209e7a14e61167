#pragma once
// Plain bundles rebuilt from what travels: a zstd frame of the bundle, or a patch (a zstd frame made
// with an older plain bundle as its reference). The output is hashed as it is written, so the caller
// can compare it with the manifest before storing it.
#include <cstdint>
#include <span>
#include <string>

#include "vanto/assets/AssetBundleManifest.h"

namespace zelua::update {

// Bundles larger than this are refused whatever a frame declares.
inline constexpr std::uint64_t kMaxRebuiltBundleBytes = std::uint64_t(4) << 30;

// True when `head` starts a zstd frame (what a compressed bundle or a patch begins with).
bool IsZstdFrame(std::span<const std::uint8_t> head);

struct Rebuilt {
    std::string error;  // empty on success
    vanto::Hash128 hash;
    std::uint64_t size = 0;
    bool ok() const { return error.empty(); }
};

// Decompresses the frame held in `from` into `to` (replaced). A frame that does not declare its size,
// declares more than `maxSize`, or does not end where it says fails and leaves no `to` behind.
Rebuilt Decompress(const std::string& from, const std::string& to, std::uint64_t maxSize = kMaxRebuiltBundleBytes);

// Rebuilds into `to` the bundle the patch in `patchFile` makes from the plain bundle `base` (which is
// in memory: the decoder refers back into it). The frame must declare exactly `plainSize`, the size the
// patch index gives, so a patch can never make more than the bundle it was published for; otherwise
// the same checks as Decompress.
Rebuilt ApplyPatch(std::span<const std::uint8_t> base, const std::string& patchFile, const std::string& to,
                   std::uint64_t plainSize);

}  // namespace zelua::update
