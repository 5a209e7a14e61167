#pragma once
// A sprite: a texture region with a pivot and a border for slicing.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "vanto/assets/Asset.h"
#include "vanto/assets/Texture2D.h"
#include "vanto/base/Result.h"
#include "vanto/core/Math.h"

namespace vanto {

class Sprite : public Asset {
  public:
    // `rect` in pixels of the texture, (0, 0) at its bottom-left as sprite rectangles are given;
    // `pivot` normalised within the rect; `border` left, bottom, right, top in pixels (slicing).
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100, Vector4 border = {});
    // A sprite covering the whole texture, pivot in the centre.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
    // A region of a texture. Throws std::invalid_argument for a missing texture, a rect that is empty
    // or leaves the texture, a pixels-per-unit that is not positive, or a border that does not fit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100, Vector4 border = {});

    Texture2D* texture() const { return texture_.get(); }
    const std::shared_ptr<Texture2D>& sharedTexture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector4 border() const { return border_; }
    bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }

  protected:
    // A sprite read from a bundle owns its texture; destroying the sprite destroys that texture.
    void ReleaseData() override;

  private:
    friend Result<std::shared_ptr<Sprite>> DecodeSpriteAsset(
        std::string, std::span<const uint8_t>, const std::function<std::shared_ptr<Texture2D>(const std::string&)>&);
    std::shared_ptr<Texture2D> texture_;
    bool ownsTexture_ = false;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace vanto
