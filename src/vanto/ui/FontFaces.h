#pragma once
// The FreeType side of the font library, shared by the font library and the text generator only:
// the faces of font files and font assets, their styled siblings, and the glyph atlas.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vanto/ui/TextGenerator.h"

namespace vanto {
class Font;
}

namespace vanto::ui {

// Bold and italic: asked of a face, or left to synthesise when drawing a glyph.
struct GlyphStyle {
    bool bold = false, italic = false;
    auto operator<=>(const GlyphStyle&) const = default;
};

struct GlyphKey {
    FT_Face face;
    unsigned index;
    int px;
    GlyphStyle style;
    bool operator<(const GlyphKey& o) const {
        return std::tie(face, index, px, style) < std::tie(o.face, o.index, o.px, o.style);
    }
};

struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    float advance = 0;
    int ax = 0, ay = 0;  // position in the atlas
};

// The faces of one font asset: its regular face and the other faces of its collection, and the
// bytes they are read from.
struct AssetFaces {
    std::weak_ptr<const Font> font;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    FT_Face face = nullptr;  // null when the font cannot be read
    std::vector<FT_Face> owned;
    uint64_t styleVersion = ~uint64_t(0);
};

// The face to draw a style with, and what is left to synthesise.
struct StyledFace {
    FT_Face face = nullptr;
    GlyphStyle synthesised;
};

class FontFaces {
  public:
    static constexpr int kAtlasSize = 2048;
    static constexpr int kWhiteBlock = 4;

    // The one set every text shares.
    static FontFaces& Shared();

    FT_Library ft = nullptr;
    std::vector<std::string> defaultFiles;
    std::map<std::string, FT_Face> faces;          // by file; null when it failed to load
    std::map<std::string, std::vector<FT_Face>> chains;  // by font setting
    std::map<int, AssetFaces> assetFaces;                // by the font's instance id
    std::map<FT_Face, std::array<FT_Face, 4>> styled;   // bold, italic, bold italic faces of a face
    std::set<std::string> reported;                      // fonts whose failure was logged
    std::map<GlyphKey, Glyph> glyphs;
    std::vector<uint8_t> atlas;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    uint64_t generation = 1;

    FontFaces();
    ~FontFaces();
    void DropFaces();

    void ReportOnce(const std::string& font, const std::string& why);

    // Faces of fonts nobody holds any more are closed, with their glyphs (a later face may reuse the
    // address).
    void Sweep();

    static int StyleOf(FT_Face f);

    // The regular face of a font asset (in a collection the first face without a style, its styled
    // siblings noted), and the faces of the style files set on it.
    FT_Face LoadAssetFace(const std::shared_ptr<const Font>& font);

    // The face of `face`'s family for bold and/or italic text, when the family has one.
    StyledFace Styled(FT_Face face, GlyphStyle style) const;
    void ClearAtlas();

    FT_Face LoadFace(const std::string& file);

    const std::vector<FT_Face>& Chain(const TextGenerationSettings& settings);

    // False when the atlas is full.
    bool Place(int w, int h, int& x, int& y);

    // Null when the atlas is full.
    const Glyph* GetGlyph(FT_Face face, unsigned index, int px, GlyphStyle style);
};

}  // namespace vanto::ui
