/*
 * Holds a decoded RGBA image and reads single pixels from it, with the float version built on the
 * packed one.
 */
#include "vanto/assets/Texture2D.h"

namespace vanto {

Texture2D::Texture2D(std::string name, PixelImage image)
    : Asset(std::move(name), AssetType::Texture), image_(std::move(image)) {}

Result<std::shared_ptr<Texture2D>> Texture2D::Decode(std::string name, std::span<const uint8_t> bytes) {
    auto img = DecodeImage(bytes);
    if (!img) return Fail(img.reason());
    return std::make_shared<Texture2D>(std::move(name), std::move(*img));
}

uint32_t Texture2D::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    // Rows are stored top down, four bytes a pixel: in a 4-wide image, (1, 2) starts at byte (2 *
    // 4 + 1) * 4 = 36.
    const uint8_t* p = &image_.rgba[(size_t(y) * image_.width + x) * 4];
    // Red lands in the top byte, so opaque red is 0xFF0000FF.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

Color Texture2D::GetPixel(int x, int y) const {
    uint32_t v = GetPixel32(x, y);
    return {float(v >> 24) / 255.0f, float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f,
            float(v & 255) / 255.0f};
}

void Texture2D::ReleaseData() {
    image_ = PixelImage{};
}

}  // namespace vanto
