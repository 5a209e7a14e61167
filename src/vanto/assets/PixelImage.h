#pragma once
// Decoded pixels and the image codecs behind textures, screenshots and the packer.
#include <cstdint>
#include <span>
#include <vector>

#include "vanto/base/Result.h"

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
// PNG (any colour type and depth) or JPEG into RGBA; fails for anything else.
Result<PixelImage> DecodeImage(std::span<const uint8_t> bytes);
// Encoders for tools (the packer, screenshots). Empty on failure.
std::vector<uint8_t> EncodePng(const PixelImage& image);
std::vector<uint8_t> EncodeJpeg(const PixelImage& image, int quality = 90);

}  // namespace vanto
