#include "vanto/assets/Asset.h"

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
    }
    return "Unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (uint8_t v = 1; v <= 6; ++v)
        if (name == AssetTypeName(AssetType(v))) return AssetType(v);
    return std::nullopt;
}

bool IsKnownAssetType(uint8_t value) {
    return value >= 1 && value <= 6;
}

void Asset::DestroyNow() {
    if (destroyed_) return;
    destroyed_ = true;
    pendingDestroy_ = false;
    ReleaseData();
}

std::shared_ptr<TextAsset> TextAsset::Create(std::string name, std::string_view text) {
    return std::make_shared<TextAsset>(std::move(name), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace vanto
