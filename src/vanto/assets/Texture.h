#pragma once
// Textures (decoded RGBA pixels) and sprites (a texture region with a border for slicing).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/core/Math.h"

namespace vanto {

// Decoded pixels: RGBA, 8 bits per channel, rows from the top, no padding.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

enum class ImageFormat { Unknown, Png, Jpeg };

// By signature bytes, not by name.
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes);
// PNG (any colour type and depth) or JPEG into RGBA. nullopt with `error` set for anything else.
std::optional<PixelImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
// Encoders for tools (the packer, screenshots). Empty on failure.
std::vector<uint8_t> EncodePng(const PixelImage& image);
std::vector<uint8_t> EncodeJpeg(const PixelImage& image, int quality = 90);

class Texture2D : public Asset {
  public:
    Texture2D(std::string name, PixelImage image);
    // Decodes PNG or JPEG bytes; null with `error` set when they are neither or are damaged.
    static std::shared_ptr<Texture2D> Decode(std::string name, std::span<const uint8_t> bytes,
                                             std::string* error = nullptr);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const std::vector<uint8_t>& pixels() const { return image_.rgba; }
    // RGBA of one pixel, (0, 0) being the top-left corner; zero outside.
    uint32_t GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const;

  protected:
    void ReleaseData() override;

  private:
    PixelImage image_;
};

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
    friend std::shared_ptr<Sprite> DecodeSpriteAsset(std::string, std::span<const uint8_t>, std::string*,
                                                     const std::function<std::shared_ptr<Texture2D>(const std::string&)>&);
    std::shared_ptr<Texture2D> texture_;
    bool ownsTexture_ = false;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

// How a sprite is stored in a bundle: a little JSON header (rect, pivot, border, pixels per unit) and
// the PNG or JPEG bytes of its texture. An absent rect means the whole image. A sprite of an atlas names
// its page instead (a texture asset of the same bundle) and carries no image bytes.
struct SpriteDesc {
    std::optional<Rect> rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vector4 border{};  // left, bottom, right, top
    std::optional<std::string> texture;  // assets path of the page
};
std::vector<uint8_t> EncodeSpriteAsset(const SpriteDesc& desc, std::span<const uint8_t> imageBytes);
// `pageOf` finds the page an atlas sprite names; the sprite shares that texture with its bundle.
std::shared_ptr<Sprite> DecodeSpriteAsset(
    std::string name, std::span<const uint8_t> data, std::string* error = nullptr,
    const std::function<std::shared_ptr<Texture2D>(const std::string&)>& pageOf = {});

}  // namespace vanto
