#pragma once
// Text layout over FreeType: per-character cursor positions and widths, lines, and one quad of four
// vertices per visible glyph, in text order (spaces, line breaks and rich-text tags make no quad; a
// `<quad .../>` tag makes one placeholder quad). Glyphs are rasterised into one shared atlas.
//
// Rich text: <b>, <i>, <color=#RRGGBB[AA]|name>, <size=N>, <material=...>, <quad size=N width=W .../>, and the
// link tags <a href=...> and </a>, which only mark spans. Other '<' text shows as written.
// Characters are counted in UTF-16 units: one UICharInfo per unit (the second unit of a surrogate
// pair has width 0).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vanto/core/Math.h"
#include "vanto/ui/Mesh.h"

namespace vanto {
class Font;
}

namespace vanto::ui {

enum class TextAnchor;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct UICharInfo {
    Vector2 cursorPos;  // x of the character's start, y of its line's top
    float charWidth = 0;
};

struct UILineInfo {
    int startCharIdx = 0;
    int height = 0;
    float topY = 0;
};

struct TextGenerationSettings {
    std::string font;  // a font file path; empty or unknown: the default fonts
    // A font of the game's resources; when set it comes first and `font` only names it.
    std::shared_ptr<const Font> fontAsset;
    uint64_t fontStyleVersion = 0;  // the asset's style files as last seen
    int fontSize = 14;
    float scaleFactor = 1;  // pixels per UI unit: sizes and extents are multiplied by it
    Color color = Color::white();
    int alignment = 0;  // TextAnchor numbering
    bool richText = true;
    Vector2 generationExtents;  // the rectangle's size in UI units
    Vector2 pivot{0.5f, 0.5f};
    bool horizontalWrap = true;
    float lineSpacing = 1;
    FontStyle fontStyle = FontStyle::Normal;
    bool operator==(const TextGenerationSettings&) const = default;
};

class TextGenerator {
  public:
    // Lays the text out; the results are in pixels (UI units × scale factor), relative to the pivot.
    // Same text and settings as the last call: nothing is redone. False when no font can be loaded
    // (then there are no characters, lines nor vertices).
    bool Populate(const std::string& text, const TextGenerationSettings& settings);
    void Invalidate() { valid_ = false; }

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int characterCount() const { return static_cast<int>(chars_.size()); }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    // Atlas generation the vertices refer to; a newer generation means their texture coordinates are stale.
    uint64_t atlasGeneration() const { return generation_; }

  private:
    bool valid_ = false;
    bool ok_ = false;
    std::string text_;
    TextGenerationSettings settings_;
    uint64_t generation_ = 0;
    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> chars_;
    std::vector<UILineInfo> lines_;
};

}  // namespace vanto::ui

// The font library was long declared here, and files still include this for it.
#include "vanto/ui/FontLibrary.h"
