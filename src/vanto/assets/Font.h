#pragma once
// Font files of the game's resources: the bytes of a TrueType or OpenType font (or collection) as
// packed. The text layout reads the faces out of them; this type only holds and checks them.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/base/Result.h"

namespace vanto {

class Font : public Asset {
  public:
    Font(std::string name, std::vector<uint8_t> bytes);
    // Fails for bytes that do not start like a TrueType, OpenType or collection file.
    static Result<std::shared_ptr<Font>> Decode(std::string name, std::vector<uint8_t> bytes);

    // Shared with the faces made from them, which must not outlive their bytes.
    const std::shared_ptr<const std::vector<uint8_t>>& data() const { return bytes_; }

    // Another file for the bold (1), italic (2) or bold italic (3) style of this family, as the usual
    // font styles number them; texts in that style draw with its faces instead of slanting or
    // thickening these. Null clears it.
    void SetStyleFont(int style, std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& styleFont(int style) const;
    // Bumped by every SetStyleFont, so layouts made before it are redone.
    uint64_t styleVersion() const { return styleVersion_; }

  protected:
    void ReleaseData() override;

  private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    std::array<std::shared_ptr<Font>, 4> styles_;
    uint64_t styleVersion_ = 0;
};

}  // namespace vanto
