/*
 * Wraps the bytes of a font file after a check of their first four bytes, and links a family to
 * separate fonts for its bold and italic styles. The bytes are shared, so users keep them alive
 * after this font lets go.
 */
#include "vanto/assets/Font.h"

#include <cstring>
#include <stdexcept>

namespace vanto {

namespace {

bool LooksLikeFont(std::span<const uint8_t> b) {
    // Keeps the four-byte comparisons below inside the data.
    if (b.size() < 12) return false;
    static const uint8_t kTrueType[4] = {0, 1, 0, 0};
    return std::memcmp(b.data(), kTrueType, 4) == 0 || std::memcmp(b.data(), "OTTO", 4) == 0 ||
           std::memcmp(b.data(), "true", 4) == 0 || std::memcmp(b.data(), "ttcf", 4) == 0;
}

}  // namespace

Font::Font(std::string name, std::vector<uint8_t> bytes)
    : Asset(std::move(name), AssetType::Font),
      bytes_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

Result<std::shared_ptr<Font>> Font::Decode(std::string name, std::vector<uint8_t> bytes) {
    if (!LooksLikeFont(bytes)) return Fail("not a TrueType or OpenType font");
    return std::make_shared<Font>(std::move(name), std::move(bytes));
}

void Font::SetStyleFont(int style, std::shared_ptr<Font> font) {
    if (style < 1 || style > 3) throw std::invalid_argument("Font.SetStyleFont: style must be Bold, Italic or BoldAndItalic");
    // A font holding a shared pointer to itself would never be freed, so naming itself counts as
    // clearing the style.
    if (font.get() == this) font.reset();
    styles_[static_cast<size_t>(style)] = std::move(font);
    ++styleVersion_;
}

const std::shared_ptr<Font>& Font::styleFont(int style) const {
    // The result is a reference, so an out-of-range style needs a null pointer that outlives the
    // call.
    static const std::shared_ptr<Font> none;
    return style >= 1 && style <= 3 ? styles_[static_cast<size_t>(style)] : none;
}

void Font::ReleaseData() {
    // Faces still drawing hold the bytes; this font gives up its share.
    bytes_ = std::make_shared<const std::vector<uint8_t>>();
    for (auto& s : styles_) s.reset();
}

}  // namespace vanto
