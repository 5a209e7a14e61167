#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vanto/core/Math.h"
#include "vanto/ui/Mesh.h"

namespace vanto::ui {

// The fonts and the glyph atlas shared by all texts.
class FontLibrary {
  public:
    // The atlas texture (coverage, one channel); its data changes when glyphs are added.
    static TextureView AtlasTexture();
    static uint64_t AtlasGeneration();
    // Texture coordinates of an opaque white texel block (for placeholder quads).
    static Vector2 WhiteUV();
    // Default font files, tried in order for every character (Latin first, then CJK). Replacing them
    // (tests) drops the loaded faces. A text's own font comes before them; a character it lacks falls
    // back to them, and a font that cannot be read is reported once by name and the defaults draw.
    static void SetDefaultFontFiles(std::vector<std::string> files);
    static std::vector<std::string> DefaultFontFiles();
    // Whether one of the default fonts has a glyph for the character.
    static bool DefaultFontsCover(char32_t c);
};

}  // namespace vanto::ui
