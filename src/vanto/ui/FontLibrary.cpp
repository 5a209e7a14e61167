/*
 * Gives the rest of the UI static access to the shared FontFaces: its atlas, the generation that
 * dates texture coordinates, and the default font files.
 */
#include "vanto/ui/FontLibrary.h"

#include "vanto/ui/FontFaces.h"

namespace vanto::ui {

TextureView FontLibrary::AtlasTexture() {
    return {FontFaces::kAtlasSize, FontFaces::kAtlasSize, 1, FontFaces::Shared().atlas.data()};
}

uint64_t FontLibrary::AtlasGeneration() {
    return FontFaces::Shared().generation;
}

Vector2 FontLibrary::WhiteUV() {
    // The middle of the white block, 2 / 2048; v is flipped because atlas row 0 lies at v = 1.
    float c = (FontFaces::kWhiteBlock / 2.0f) / FontFaces::kAtlasSize;
    return {c, 1 - c};
}

void FontLibrary::SetDefaultFontFiles(std::vector<std::string> files) {
    FontFaces& lib = FontFaces::Shared();
    lib.DropFaces();
    lib.defaultFiles = std::move(files);
    lib.ClearAtlas();
}

std::vector<std::string> FontLibrary::DefaultFontFiles() {
    return FontFaces::Shared().defaultFiles;
}

bool FontLibrary::DefaultFontsCover(char32_t c) {
    for (FT_Face f : FontFaces::Shared().Chain(TextGenerationSettings{}))
        if (FT_Get_Char_Index(f, c) != 0) return true;
    return false;
}

}  // namespace vanto::ui
