#pragma once
// A texture: decoded RGBA pixels read out of a bundle or a download.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/assets/PixelImage.h"
#include "vanto/base/Result.h"
#include "vanto/core/Math.h"

namespace vanto {

class Texture2D : public Asset {
  public:
    Texture2D(std::string name, PixelImage image);
    // Decodes PNG or JPEG bytes; fails when they are neither or are damaged.
    static Result<std::shared_ptr<Texture2D>> Decode(std::string name, std::span<const uint8_t> bytes);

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

}  // namespace vanto
