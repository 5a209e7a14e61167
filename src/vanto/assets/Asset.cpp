/*
 * Maps asset types to names and back, keeps one decoder per type byte, and releases an asset's
 * data once.
 */
#include "vanto/assets/Asset.h"

#include <atomic>

namespace vanto {

const char* AssetTypeName(AssetType type) {
    switch (type) {
        case AssetType::Text:
            return "Text";
        case AssetType::Template:
            return "Template";
        case AssetType::Texture:
            return "Texture";
        case AssetType::Sprite:
            return "Sprite";
        case AssetType::Manifest:
            return "Manifest";
        case AssetType::Font:
            return "Font";
        case AssetType::AudioClip:
            return "AudioClip";
    }
    return "Unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    // Unknown values are skipped because they share the name "Unknown", which would otherwise
    // parse as a type.
    for (int v = 1; v < 256; ++v)
        if (IsKnownAssetType(uint8_t(v)) && name == AssetTypeName(AssetType(v))) return AssetType(v);
    return std::nullopt;
}

bool IsKnownAssetType(uint8_t value) {
    // 7 and 8 are gaps; a type missing here is not found by ParseAssetType either.
    return (value >= 1 && value <= 6) || value == uint8_t(AssetType::AudioClip);
}

namespace {
// One slot for each byte value, null until a decoder is registered.
std::atomic<AssetDecoder> gDecoders[256];
}

void RegisterAssetDecoder(AssetType type, AssetDecoder decoder) { gDecoders[uint8_t(type)].store(decoder); }

AssetDecoder FindAssetDecoder(AssetType type) { return gDecoders[uint8_t(type)].load(); }

void Asset::DestroyNow() {
    if (destroyed_) return;
    destroyed_ = true;
    pendingDestroy_ = false;
    ReleaseData();
}

}  // namespace vanto
