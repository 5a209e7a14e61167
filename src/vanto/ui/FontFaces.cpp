/*
 * Finds the FreeType faces a text can draw with and packs rendered glyphs into one shared coverage
 * atlas. Chain turns a text's settings into a list of faces: its font asset or font file first,
 * then the default files. Styled picks a bold or italic sibling of a face, and GetGlyph renders a
 * glyph once and puts it where Place finds room. The maps refer to the same faces by raw FT_Face,
 * so closing a face has to remove its glyphs, styles and chains too. ClearAtlas forgets the glyphs
 * and raises `generation`, which shows texts that their texture coordinates are stale.
 */
#include "vanto/ui/FontFaces.h"

#include FT_SYNTHESIS_H

#include <algorithm>
#include <filesystem>

#include "vanto/assets/Font.h"
#include "vanto/core/Log.h"

namespace vanto::ui {

namespace {

std::vector<std::string> StandardFontFiles() {
    // Debian's fonts-dejavu-core and fonts-noto-cjk; the CJK font has lived in two folders.
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/opentype/noto/NotoSansCJK-Regular.ttc"};
}

}  // namespace

FontFaces& FontFaces::Shared() {
    static FontFaces faces;
    return faces;
}

FontFaces::FontFaces() : defaultFiles(StandardFontFiles()) {
    // Without the library `ft` stays null, and the loaders then yield no face instead of calling
    // FreeType.
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    ClearAtlas();
}

FontFaces::~FontFaces() {
    // Faces go first: FT_Done_FreeType closes those still open, and closing one after it would
    // free it twice.
    DropFaces();
    if (ft) FT_Done_FreeType(ft);
}

void FontFaces::DropFaces() {
    for (auto& [file, face] : faces)
        if (face) FT_Done_Face(face);
    faces.clear();
    // Only `owned` is closed, since `face` and the entries of `styled` are further pointers to the
    // same faces. The font bytes must outlive them, so the map is cleared afterwards.
    for (auto& [id, a] : assetFaces)
        for (FT_Face f : a.owned) FT_Done_Face(f);
    assetFaces.clear();
    styled.clear();
    chains.clear();
    glyphs.clear();
}

void FontFaces::ReportOnce(const std::string& font, const std::string& why) {
    if (reported.insert(font).second)
        Debug::LogError("font \"" + font + "\" " + why + "; texts use the default font");
}

void FontFaces::Sweep() {
    bool dropped = false;
    for (auto it = assetFaces.begin(); it != assetFaces.end();) {
        if (!it->second.font.expired()) {
            ++it;
            continue;
        }
        for (FT_Face f : it->second.owned) {
            std::erase_if(glyphs, [f](const auto& g) { return g.first.face == f; });
            styled.erase(f);
            FT_Done_Face(f);
        }
        it = assetFaces.erase(it);
        dropped = true;
    }
    // A chain may hold a face just closed. Chain builds the lists again when they are asked for.
    if (dropped) chains.clear();
}

int FontFaces::StyleOf(FT_Face f) {
    // Bit 0 is bold and bit 1 italic, so the result indexes the four slots of a `styled` entry: 3
    // is bold italic.
    return ((f->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0) | ((f->style_flags & FT_STYLE_FLAG_ITALIC) ? 2 : 0);
}

FT_Face FontFaces::LoadAssetFace(const std::shared_ptr<const Font>& font) {
    // References into a std::map survive inserts, so `a` stays valid while the recursive call
    // below adds other fonts.
    AssetFaces& a = assetFaces[font->GetInstanceID()];
    if (a.font.expired() && !a.bytes) {
        a.font = font;
        // FreeType reads this memory in place, so the entry shares ownership of it. Being set, it
        // also keeps an unreadable font from being tried again.
        a.bytes = font->data();
        const auto* data = reinterpret_cast<const FT_Byte*>(a.bytes->data());
        const auto size = static_cast<FT_Long>(a.bytes->size());
        FT_Face probe = nullptr;
        // Index -1 only asks how many faces the data holds.
        FT_Error err = ft ? FT_New_Memory_Face(ft, data, size, -1, &probe) : 1;
        if (err == 0) {
            const long count = probe->num_faces;
            FT_Done_Face(probe);
            std::array<FT_Face, 4> byStyle{};
            for (long i = 0; i < count; ++i) {
                FT_Face f = nullptr;
                if (FT_New_Memory_Face(ft, data, size, i, &f) != 0) continue;
                a.owned.push_back(f);
                if (!byStyle[StyleOf(f)]) byStyle[StyleOf(f)] = f;
            }
            // A family without a regular face uses its first one, so a bold-only font still draws.
            a.face = byStyle[0] ? byStyle[0] : (a.owned.empty() ? nullptr : a.owned.front());
            if (a.face) styled[a.face] = {nullptr, byStyle[1], byStyle[2], byStyle[3]};
        }
        if (!a.face) ReportOnce(font->name(), "cannot be read (FreeType error " + std::to_string(err) + ")");
    }
    if (a.face && a.styleVersion != font->styleVersion()) {
        // Noted before the loop: two fonts that name each other as style files would otherwise
        // recurse without end.
        a.styleVersion = font->styleVersion();
        for (int s = 1; s <= 3; ++s)
            if (const auto& other = font->styleFont(s))
                if (FT_Face f = LoadAssetFace(other)) styled[a.face][static_cast<size_t>(s)] = f;
    }
    return a.face;
}

StyledFace FontFaces::Styled(FT_Face face, GlyphStyle style) const {
    auto it = styled.find(face);
    if (it == styled.end() || (!style.bold && !style.italic)) return {};
    const auto& s = it->second;
    const int want = (style.bold ? 1 : 0) | (style.italic ? 2 : 0);
    if (s[static_cast<size_t>(want)]) return {s[static_cast<size_t>(want)], {false, false}};
    // Bold italic without a face of its own takes the bold face and leaves the slant to
    // synthesise, or else the italic face and leaves the weight.
    if (want == 3 && s[1]) return {s[1], {false, true}};
    if (want == 3 && s[2]) return {s[2], {true, false}};
    return {};
}

void FontFaces::ClearAtlas() {
    atlas.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        for (int x = 0; x < kWhiteBlock; ++x) atlas[static_cast<size_t>(y) * kAtlasSize + x] = 255;
    // The first glyph goes to x = 5, one texel clear of the 4 x 4 white block.
    shelfX = kWhiteBlock + 1;
    shelfY = 0;
    shelfH = kWhiteBlock + 1;
    glyphs.clear();
    ++generation;
}

FT_Face FontFaces::LoadFace(const std::string& file) {
    // A file that failed is stored as null and not opened again until DropFaces.
    if (auto it = faces.find(file); it != faces.end()) return it->second;
    FT_Face chosen = nullptr;
    std::error_code ec;
    if (ft && std::filesystem::is_regular_file(file, ec)) {
        FT_Face probe = nullptr;
        if (FT_New_Face(ft, file.c_str(), -1, &probe) == 0) {
            long count = probe->num_faces;
            FT_Done_Face(probe);
            // In a collection prefer the Simplified Chinese face.
            long pick = 0;
            for (long i = 0; i < count && count > 1; ++i) {
                FT_Face f = nullptr;
                if (FT_New_Face(ft, file.c_str(), i, &f) != 0) continue;
                bool sc = f->family_name && std::string(f->family_name).ends_with(" SC");
                FT_Done_Face(f);
                if (sc) {
                    pick = i;
                    break;
                }
            }
            if (FT_New_Face(ft, file.c_str(), pick, &chosen) != 0) chosen = nullptr;
        }
    }
    faces[file] = chosen;
    return chosen;
}

const std::vector<FT_Face>& FontFaces::Chain(const TextGenerationSettings& settings) {
    // The prefix keeps asset 42 apart from a font setting that reads "42".
    const std::string key = settings.fontAsset
                                ? "\x01" + std::to_string(settings.fontAsset->GetInstanceID())
                                : settings.font;
    if (settings.fontAsset) LoadAssetFace(settings.fontAsset);  // picks up style files set since
    if (auto it = chains.find(key); it != chains.end()) return it->second;
    Sweep();
    std::vector<FT_Face> chain;
    if (settings.fontAsset) {
        if (FT_Face f = LoadAssetFace(settings.fontAsset)) chain.push_back(f);
    } else if (!settings.font.empty()) {
        if (FT_Face f = LoadFace(settings.font))
            chain.push_back(f);
        else
            ReportOnce(settings.font, "is neither a loaded font asset nor a readable font file");
    }
    for (auto& file : defaultFiles)
        if (FT_Face f = LoadFace(file); f && std::find(chain.begin(), chain.end(), f) == chain.end())
            chain.push_back(f);
    return chains[key] = std::move(chain);
}

bool FontFaces::Place(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize) return false;
    // A glyph 10 wide at shelfX 2040 would need 2051 texels, so a new shelf opens below the
    // tallest glyph of this one. The extra 1 leaves a gap between neighbours.
    if (shelfX + w + 1 > kAtlasSize) {
        shelfY += shelfH;
        shelfX = 0;
        shelfH = 0;
    }
    if (shelfY + h + 1 > kAtlasSize) return false;
    x = shelfX;
    y = shelfY;
    shelfX += w + 1;
    shelfH = std::max(shelfH, h + 1);
    return true;
}

const Glyph* FontFaces::GetGlyph(FT_Face face, unsigned index, int px, GlyphStyle style) {
    GlyphKey key{face, index, px, style};
    if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
    Glyph g;
    FT_Set_Pixel_Sizes(face, 0, px);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (style.italic) FT_GlyphSlot_Oblique(slot);
        if (style.bold) FT_GlyphSlot_Embolden(slot);
        // FreeType advances are in 1/64 pixel: 640 is 10 pixels.
        g.advance = slot->advance.x / 64.0f;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.width > 0 &&
            slot->bitmap.rows > 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.w = static_cast<int>(bm.width);
            g.h = static_cast<int>(bm.rows);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            // Nothing is cached when the atlas is full, so the same glyph can be asked for again
            // after ClearAtlas.
            if (!Place(g.w, g.h, g.ax, g.ay)) return nullptr;
            for (int r = 0; r < g.h; ++r) {
                const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                uint8_t* dst = atlas.data() + static_cast<size_t>(g.ay + r) * kAtlasSize + g.ax;
                std::copy(src, src + g.w, dst);
            }
        }
    }
    // Glyphs without pixels, such as a space, are cached too, with size 0 and their advance.
    return &(glyphs[key] = g);
}

}  // namespace vanto::ui
