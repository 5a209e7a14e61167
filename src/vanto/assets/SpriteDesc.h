#pragma once
// How a sprite is stored in a bundle: a little JSON header (rect, pivot, border, pixels per unit) and
// the PNG or JPEG bytes of its texture. An absent rect means the whole image. A sprite of an atlas names
// its page instead (a texture asset of the same bundle) and carries no image bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vanto/assets/Sprite.h"
#include "vanto/base/Result.h"
#include "vanto/core/Math.h"

namespace vanto {

struct SpriteDesc {
    std::optional<Rect> rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vector4 border{};  // left, bottom, right, top
    std::optional<std::string> texture;  // assets path of the page
};
std::vector<uint8_t> EncodeSpriteAsset(const SpriteDesc& desc, std::span<const uint8_t> imageBytes);
// `pageOf` finds the page an atlas sprite names; the sprite shares that texture with its bundle.
Result<std::shared_ptr<Sprite>> DecodeSpriteAsset(
    std::string name, std::span<const uint8_t> data,
    const std::function<std::shared_ptr<Texture2D>(const std::string&)>& pageOf = {});

}  // namespace vanto
