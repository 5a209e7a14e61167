/*
 * Builds sprites over a shared texture and releases that texture when the sprite's data goes. The
 * Create() overload for a region checks its arguments and throws, while the one for a whole
 * texture derives the rect from the texture's size. The constructor stores what it is given
 * unchecked, so callers that use it directly must validate first.
 */
#include "vanto/assets/Sprite.h"

#include <stdexcept>

#include "vanto/base/Text.h"

namespace vanto {

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
               float pixelsPerUnit, Vector4 border)
    : Asset(std::move(name), AssetType::Sprite),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    // The name is copied first because the texture pointer is moved in the following call.
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    auto refuse = [](const std::string& why) { throw std::invalid_argument("Sprite.Create: " + why); };
    if (!texture || texture->IsDestroyed()) refuse("no texture");
    const float w = float(texture->width()), h = float(texture->height());
    // Stated as the negation of what must hold, so a NaN in the rect fails a comparison and is
    // refused too. Touching the edge is allowed: x 192 with width 64 fits a texture 256 wide.
    if (!(rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= w &&
          rect.y + rect.height <= h))
        refuse("the rect (" + text::ToText(rect.x) + ", " + text::ToText(rect.y) + ", " + text::ToText(rect.width) +
               ", " + text::ToText(rect.height) + ") does not lie inside the " + text::ToText(w) + " x " +
               text::ToText(h) + " texture");
    if (!(pixelsPerUnit > 0)) refuse("pixelsPerUnit must be positive");
    // Opposite borders may meet but not overlap: left 60 and right 50 are refused on a rect 100
    // wide.
    if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0) || border.x + border.z > rect.width ||
        border.y + border.w > rect.height)
        refuse("the border does not fit the rect");
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), rect, pivot, pixelsPerUnit, border);
}

void Sprite::ReleaseData() {
    if (ownsTexture_ && texture_) Object::DestroyImmediate(texture_.get());
    texture_.reset();
}

}  // namespace vanto
