#include "vanto/ui/TextGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "vanto/assets/Font.h"
#include "vanto/base/Text.h"
#include "vanto/core/Log.h"

namespace vanto::ui {

namespace {

constexpr int kAtlasSize = 2048;
constexpr int kWhiteBlock = 4;

std::vector<std::string> StandardFontFiles() {
    // Debian's fonts-dejavu-core and fonts-noto-cjk; the CJK font has lived in two folders.
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/opentype/noto/NotoSansCJK-Regular.ttc"};
}

struct GlyphKey {
    FT_Face face;
    unsigned index;
    int px;
    bool bold, italic;
    bool operator<(const GlyphKey& o) const {
        return std::tie(face, index, px, bold, italic) < std::tie(o.face, o.index, o.px, o.bold, o.italic);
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
    bool bold = false, italic = false;
};

struct Library {
    FT_Library ft = nullptr;
    std::vector<std::string> defaultFiles = StandardFontFiles();
    std::map<std::string, FT_Face> faces;          // by file; null when it failed to load
    std::map<std::string, std::vector<FT_Face>> chains;  // by font setting
    std::map<int, AssetFaces> assetFaces;                // by the font's instance id
    std::map<FT_Face, std::array<FT_Face, 4>> styled;   // bold, italic, bold italic faces of a face
    std::set<std::string> reported;                      // fonts whose failure was logged
    std::map<GlyphKey, Glyph> glyphs;
    std::vector<uint8_t> atlas;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    uint64_t generation = 1;

    Library() {
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
        ClearAtlas();
    }
    ~Library() {
        DropFaces();
        if (ft) FT_Done_FreeType(ft);
    }
    void DropFaces() {
        for (auto& [file, face] : faces)
            if (face) FT_Done_Face(face);
        faces.clear();
        for (auto& [id, a] : assetFaces)
            for (FT_Face f : a.owned) FT_Done_Face(f);
        assetFaces.clear();
        styled.clear();
        chains.clear();
        glyphs.clear();
    }

    void ReportOnce(const std::string& font, const std::string& why) {
        if (reported.insert(font).second)
            Debug::LogError("font \"" + font + "\" " + why + "; texts use the default font");
    }

    // Faces of fonts nobody holds any more are closed, with their glyphs (a later face may reuse the
    // address).
    void Sweep() {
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
        if (dropped) chains.clear();
    }

    static int StyleOf(FT_Face f) {
        return ((f->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0) | ((f->style_flags & FT_STYLE_FLAG_ITALIC) ? 2 : 0);
    }

    // The regular face of a font asset (in a collection the first face without a style, its styled
    // siblings noted), and the faces of the style files set on it.
    FT_Face LoadAssetFace(const std::shared_ptr<const Font>& font) {
        AssetFaces& a = assetFaces[font->GetInstanceID()];
        if (a.font.expired() && !a.bytes) {
            a.font = font;
            a.bytes = font->data();
            const auto* data = reinterpret_cast<const FT_Byte*>(a.bytes->data());
            const auto size = static_cast<FT_Long>(a.bytes->size());
            FT_Face probe = nullptr;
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
                a.face = byStyle[0] ? byStyle[0] : (a.owned.empty() ? nullptr : a.owned.front());
                if (a.face) styled[a.face] = {nullptr, byStyle[1], byStyle[2], byStyle[3]};
            }
            if (!a.face) ReportOnce(font->name(), "cannot be read (FreeType error " + std::to_string(err) + ")");
        }
        if (a.face && a.styleVersion != font->styleVersion()) {
            a.styleVersion = font->styleVersion();
            for (int s = 1; s <= 3; ++s)
                if (const auto& other = font->styleFont(s))
                    if (FT_Face f = LoadAssetFace(other)) styled[a.face][static_cast<size_t>(s)] = f;
        }
        return a.face;
    }

    // The face of `face`'s family for bold and/or italic text, when the family has one.
    StyledFace Styled(FT_Face face, bool bold, bool italic) const {
        auto it = styled.find(face);
        if (it == styled.end() || (!bold && !italic)) return {};
        const auto& s = it->second;
        const int want = (bold ? 1 : 0) | (italic ? 2 : 0);
        if (s[static_cast<size_t>(want)]) return {s[static_cast<size_t>(want)], false, false};
        if (want == 3 && s[1]) return {s[1], false, true};
        if (want == 3 && s[2]) return {s[2], true, false};
        return {};
    }
    void ClearAtlas() {
        atlas.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
        for (int y = 0; y < kWhiteBlock; ++y)
            for (int x = 0; x < kWhiteBlock; ++x) atlas[static_cast<size_t>(y) * kAtlasSize + x] = 255;
        shelfX = kWhiteBlock + 1;
        shelfY = 0;
        shelfH = kWhiteBlock + 1;
        glyphs.clear();
        ++generation;
    }

    FT_Face LoadFace(const std::string& file) {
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

    const std::vector<FT_Face>& Chain(const TextGenerationSettings& settings) {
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

    // False when the atlas is full.
    bool Place(int w, int h, int& x, int& y) {
        if (w + 2 > kAtlasSize) return false;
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

    // Null when the atlas is full.
    const Glyph* GetGlyph(FT_Face face, unsigned index, int px, bool bold, bool italic) {
        GlyphKey key{face, index, px, bold, italic};
        if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
        Glyph g;
        FT_Set_Pixel_Sizes(face, 0, px);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = face->glyph;
            if (italic) FT_GlyphSlot_Oblique(slot);
            if (bold) FT_GlyphSlot_Embolden(slot);
            g.advance = slot->advance.x / 64.0f;
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.width > 0 &&
                slot->bitmap.rows > 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.w = static_cast<int>(bm.width);
                g.h = static_cast<int>(bm.rows);
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                if (!Place(g.w, g.h, g.ax, g.ay)) return nullptr;
                for (int r = 0; r < g.h; ++r) {
                    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                    uint8_t* dst = atlas.data() + static_cast<size_t>(g.ay + r) * kAtlasSize + g.ax;
                    std::copy(src, src + g.w, dst);
                }
            }
        }
        return &(glyphs[key] = g);
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

// ---- rich text ----

enum class TagKind { None, BoldOn, BoldOff, ItalicOn, ItalicOff, ColorOn, ColorOff, SizeOn, SizeOff, Quad, Other };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes
    Color color;
    int size = 0;
    float quadSize = 0, quadWidth = 1;
};

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A number at the start of `v` (digits with an optional fraction).
std::optional<float> LeadingNumber(std::string_view v) {
    size_t n = 0;
    while (n < v.size() && (std::isdigit(static_cast<unsigned char>(v[n])) || v[n] == '.')) ++n;
    if (n == 0) return std::nullopt;
    return vanto::text::ParseFloat(v.substr(0, n));
}

std::optional<std::string_view> Attribute(std::string_view body, std::string_view name) {
    size_t p = 0;
    while ((p = body.find(name, p)) != std::string_view::npos) {
        bool startOk = p == 0 || body[p - 1] == ' ';
        if (startOk && p + name.size() < body.size() && body[p + name.size()] == '=')
            return body.substr(p + name.size() + 1);
        p += name.size();
    }
    return std::nullopt;
}

Tag ParseTag(std::string_view s, size_t pos) {
    Tag tag;
    size_t close = s.find('>', pos);
    if (close == std::string_view::npos) return tag;
    std::string_view t = s.substr(pos, close - pos + 1);
    if (t.find('\n') != std::string_view::npos) return tag;
    auto simple = [&](std::string_view text, TagKind k) {
        if (t == text) {
            tag.kind = k;
            tag.length = t.size();
            return true;
        }
        return false;
    };
    if (simple("<b>", TagKind::BoldOn) || simple("</b>", TagKind::BoldOff) || simple("<i>", TagKind::ItalicOn) ||
        simple("</i>", TagKind::ItalicOff) || simple("</color>", TagKind::ColorOff) ||
        simple("</size>", TagKind::SizeOff) || simple("</a>", TagKind::Other) ||
        simple("</material>", TagKind::Other))
        return tag;
    std::string_view inner = t.substr(1, t.size() - 2);
    if (inner.starts_with("color=")) {
        Color c;
        if (TryParseHtmlString(Unquote(inner.substr(6)), c)) {
            tag.kind = TagKind::ColorOn;
            tag.color = c;
            tag.length = t.size();
        }
    } else if (inner.starts_with("size=")) {
        if (auto n = vanto::text::ParseInt32(inner.substr(5)); n && *n >= 0) {
            tag.kind = TagKind::SizeOn;
            tag.size = *n;
            tag.length = t.size();
        }
    } else if (inner.starts_with("material=") || inner.starts_with("a href=")) {
        tag.kind = TagKind::Other;
        tag.length = t.size();
    } else if (inner.starts_with("quad")) {
        std::string_view body = inner.substr(4);
        if (body.ends_with("/")) body.remove_suffix(1);
        tag.kind = TagKind::Quad;
        tag.length = t.size();
        auto size = Attribute(body, "size");
        tag.quadSize = size ? LeadingNumber(*size).value_or(0) : 0;
        auto width = Attribute(body, "width");
        tag.quadWidth = width ? LeadingNumber(*width).value_or(1) : 1;
    }
    return tag;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

enum class AtomKind { Glyph, Space, Newline, Zero, Quad };

struct Atom {
    AtomKind kind = AtomKind::Zero;
    char32_t cp = 0;
    int units = 1;  // UTF-16 units of the code point
    float advance = 0;
    FT_Face face = nullptr;
    unsigned glyphIndex = 0;
    int px = 0;
    bool bold = false, italic = false;
    Color32 color;
    float quadW = 0, quadH = 0;
};

struct FaceMetrics {
    float asc, desc;
};

FaceMetrics Metrics(FT_Face face, int px) {
    FT_Set_Pixel_Sizes(face, 0, px);
    return {face->size->metrics.ascender / 64.0f, -face->size->metrics.descender / 64.0f};
}

struct LineLayout {
    float asc, desc, width;
};

// One run of the layout: each phase reads what the earlier ones made.
struct Layout {
    Layout(const std::string& text, const TextGenerationSettings& settings, Library& lib,
           const std::vector<FT_Face>& chain)
        : text(text),
          settings(settings),
          lib(lib),
          chain(chain),
          primary(chain.front()),
          scale(settings.scaleFactor > 0 ? settings.scaleFactor : 1) {}

    const std::string& text;
    const TextGenerationSettings& settings;
    Library& lib;
    const std::vector<FT_Face>& chain;
    FT_Face primary;
    float scale;
    std::vector<Atom> atoms;
    std::vector<std::pair<size_t, size_t>> lineRanges;  // atom ranges
    std::vector<LineLayout> layouts;
    float total = 0;  // the lines' height

    int Pixels(int size) const { return std::max(1, static_cast<int>(std::lround(size * scale))); }

    // One atom per code point, rich-text tags applied; false when the atlas filled up on the way.
    bool SplitAtoms();
    // Adds the atom of the code point at `at` (its kind and style already set); returns its length.
    size_t AppendCodePoint(size_t at, Atom a);
    // A tag's bytes become zero-width atoms (the first of a quad tag draws the quad); returns its end.
    size_t AppendTag(size_t pos, const Tag& tag, Color32 color);
    // The face and glyph that draw `cp` in the atom's style, and its advance; false when the atlas is full.
    bool ShapeGlyph(char32_t cp, Atom& a);
    // Line breaks: at newlines, and where wrapping calls for it after a space or beside CJK text.
    void BreakLines();
    // Each line's ascent, descent and width, and the total height.
    void MeasureLines();
    // Cursor positions, lines and quads, aligned in the extents.
    void Place(std::vector<UIVertex>& verts, std::vector<UICharInfo>& chars, std::vector<UILineInfo>& lines) const;
};

// The style that rich-text tags nest: colours and sizes stack, bold and italic count their openings.
struct RichStyle {
    explicit RichStyle(const TextGenerationSettings& settings)
        : colors{Color32::FromColor(settings.color)},
          sizes{settings.fontSize},
          bold((settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0),
          italic((settings.fontStyle == FontStyle::Italic || settings.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0) {}

    std::vector<Color32> colors;
    std::vector<int> sizes;
    int bold, italic;

    void Apply(const Tag& tag) {
        switch (tag.kind) {
            case TagKind::BoldOn: ++bold; break;
            case TagKind::BoldOff: bold = std::max(0, bold - 1); break;
            case TagKind::ItalicOn: ++italic; break;
            case TagKind::ItalicOff: italic = std::max(0, italic - 1); break;
            case TagKind::ColorOn: colors.push_back(Color32::FromColor(tag.color)); break;
            case TagKind::ColorOff: if (colors.size() > 1) colors.pop_back(); break;
            case TagKind::SizeOn: sizes.push_back(tag.size); break;
            case TagKind::SizeOff: if (sizes.size() > 1) sizes.pop_back(); break;
            default: break;
        }
    }
};

size_t Layout::AppendCodePoint(size_t at, Atom a) {
    size_t len = 0;
    char32_t cp = vanto::text::DecodeUtf8(text, at, len);
    a.cp = cp;
    a.units = cp >= 0x10000 ? 2 : 1;
    atoms.push_back(a);
    return len;
}

size_t Layout::AppendTag(size_t pos, const Tag& tag, Color32 color) {
    size_t end = pos + tag.length;
    bool first = true;
    while (pos < end) {
        Atom a;
        a.kind = AtomKind::Zero;
        if (first && tag.kind == TagKind::Quad) {
            a.kind = AtomKind::Quad;
            a.quadH = tag.quadSize * scale;
            a.quadW = a.quadH * tag.quadWidth;
            a.advance = a.quadW;
            a.color = color;
        }
        first = false;
        pos += AppendCodePoint(pos, a);
    }
    return pos;
}

bool Layout::ShapeGlyph(char32_t cp, Atom& a) {
    FT_Face face = primary;
    unsigned gi = 0;
    char32_t lookup = cp == '\t' ? U' ' : cp;
    for (FT_Face f : chain) {
        if (unsigned idx = FT_Get_Char_Index(f, lookup)) {
            face = f;
            gi = idx;
            break;
        }
    }
    // A family's own bold or italic face draws that style; only what it lacks is synthesised.
    if (StyledFace sf = lib.Styled(face, a.bold, a.italic); sf.face)
        if (unsigned idx = FT_Get_Char_Index(sf.face, lookup)) {
            face = sf.face;
            gi = idx;
            a.bold = sf.bold;
            a.italic = sf.italic;
        }
    a.face = face;
    a.glyphIndex = gi;
    a.kind = (cp == ' ' || cp == '\t') ? AtomKind::Space : AtomKind::Glyph;
    const Glyph* g = lib.GetGlyph(face, gi, a.px, a.bold, a.italic);
    if (!g) return false;
    a.advance = cp == '\t' ? g->advance * 4 : g->advance;
    return true;
}

bool Layout::SplitAtoms() {
    RichStyle style(settings);
    size_t pos = 0;
    while (pos < text.size()) {
        if (settings.richText && text[pos] == '<') {
            Tag tag = ParseTag(text, pos);
            if (tag.kind != TagKind::None) {
                style.Apply(tag);
                pos = AppendTag(pos, tag, style.colors.back());
                continue;
            }
        }
        size_t len = 0;
        char32_t cp = vanto::text::DecodeUtf8(text, pos, len);
        Atom a;
        a.px = Pixels(style.sizes.back());
        a.color = style.colors.back();
        a.bold = style.bold > 0;
        a.italic = style.italic > 0;
        if (cp == '\n')
            a.kind = AtomKind::Newline;
        else if (cp == '\r')
            a.kind = AtomKind::Zero;
        else if (!ShapeGlyph(cp, a))
            return false;
        pos += AppendCodePoint(pos, a);
    }
    return true;
}

void Layout::BreakLines() {
    const float wrapWidth = settings.generationExtents.x * scale;
    const bool wrap = settings.horizontalWrap && wrapWidth > 0;
    size_t i = 0, lineStart = 0, lastBreak = std::string::npos;
    float x = 0;
    while (i < atoms.size()) {
        const Atom& a = atoms[i];
        if (a.kind == AtomKind::Newline) {
            lineRanges.push_back({lineStart, i + 1});
            lineStart = i + 1;
            x = 0;
            lastBreak = std::string::npos;
            ++i;
            continue;
        }
        if (a.kind == AtomKind::Space || a.kind == AtomKind::Zero) {
            x += a.advance;
            if (a.kind == AtomKind::Space) lastBreak = i + 1;
            ++i;
            continue;
        }
        if (IsCjk(a.cp) && i > lineStart) lastBreak = i;
        if (wrap && x + a.advance > wrapWidth + 0.01f && i > lineStart) {
            size_t brk = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : i;
            lineRanges.push_back({lineStart, brk});
            lineStart = brk;
            x = 0;
            for (size_t k = brk; k < i; ++k) x += atoms[k].advance;
            lastBreak = std::string::npos;
            continue;
        }
        x += a.advance;
        if (IsCjk(a.cp)) lastBreak = i + 1;
        ++i;
    }
    if (lineStart < atoms.size() || lineRanges.empty() || atoms.back().kind == AtomKind::Newline)
        lineRanges.push_back({lineStart, atoms.size()});
}

void Layout::MeasureLines() {
    FaceMetrics base = Metrics(primary, Pixels(settings.fontSize));
    for (auto [s, e] : lineRanges) {
        LineLayout l{base.asc, base.desc, 0};
        float trailing = 0;
        for (size_t k = s; k < e; ++k) {
            const Atom& a = atoms[k];
            if (a.kind == AtomKind::Glyph || a.kind == AtomKind::Space) {
                FaceMetrics m = Metrics(a.face, a.px);
                if (a.face == primary || a.kind == AtomKind::Glyph) {
                    l.asc = std::max(l.asc, m.asc);
                    l.desc = std::max(l.desc, m.desc);
                }
            } else if (a.kind == AtomKind::Quad) {
                l.asc = std::max(l.asc, a.quadH);
            }
            if (a.kind == AtomKind::Space) {
                trailing += a.advance;
            } else if (a.kind != AtomKind::Newline && a.kind != AtomKind::Zero) {
                l.width += trailing + a.advance;
                trailing = 0;
            }
        }
        layouts.push_back(l);
        total += std::round((l.asc + l.desc) * settings.lineSpacing);
    }
}

void Layout::Place(std::vector<UIVertex>& verts, std::vector<UICharInfo>& chars,
                   std::vector<UILineInfo>& lines) const {
    const float ew = settings.generationExtents.x * scale, eh = settings.generationExtents.y * scale;
    const float xMin = -settings.pivot.x * ew, yMin = -settings.pivot.y * eh;
    const int row = settings.alignment / 3, col = settings.alignment % 3;
    float top = row == 0 ? yMin + eh : row == 1 ? yMin + (eh + total) / 2 : yMin + total;
    top = std::round(top);
    const TextureView atlasView = FontLibrary::AtlasTexture();
    const Vector2 white = FontLibrary::WhiteUV();
    int charIndex = 0;
    for (size_t li = 0; li < lineRanges.size(); ++li) {
        auto [s, e] = lineRanges[li];
        const LineLayout& l = layouts[li];
        int height = static_cast<int>(std::round((l.asc + l.desc) * settings.lineSpacing));
        lines.push_back({charIndex, height, top});
        float x = col == 0 ? xMin : col == 1 ? xMin + (ew - l.width) / 2 : xMin + ew - l.width;
        x = std::round(x);
        const float baseline = std::round(top - l.asc);
        for (size_t k = s; k < e; ++k) {
            const Atom& a = atoms[k];
            for (int u = 0; u < a.units; ++u) {
                chars.push_back({{x, top}, u == 0 && a.kind != AtomKind::Newline ? a.advance : 0});
                ++charIndex;
            }
            if (a.kind == AtomKind::Glyph) {
                const Glyph* g = lib.GetGlyph(a.face, a.glyphIndex, a.px, a.bold, a.italic);
                if (g && g->w > 0) {
                    float x0 = x + g->left, x1 = x0 + g->w, y1 = baseline + g->top, y0 = y1 - g->h;
                    float u0 = static_cast<float>(g->ax) / atlasView.width;
                    float u1 = static_cast<float>(g->ax + g->w) / atlasView.width;
                    float vt = 1 - static_cast<float>(g->ay) / atlasView.height;
                    float vb = 1 - static_cast<float>(g->ay + g->h) / atlasView.height;
                    verts.push_back({{x0, y1}, a.color, {u0, vt}});
                    verts.push_back({{x1, y1}, a.color, {u1, vt}});
                    verts.push_back({{x1, y0}, a.color, {u1, vb}});
                    verts.push_back({{x0, y0}, a.color, {u0, vb}});
                } else {
                    // Nothing to draw (an empty or missing glyph): a quad without area keeps the count.
                    for (int v = 0; v < 4; ++v) verts.push_back({{x, baseline}, a.color, {}});
                }
            } else if (a.kind == AtomKind::Quad) {
                float x1 = x + a.quadW, y1 = baseline + a.quadH;
                verts.push_back({{x, y1}, a.color, white});
                verts.push_back({{x1, y1}, a.color, white});
                verts.push_back({{x1, baseline}, a.color, white});
                verts.push_back({{x, baseline}, a.color, white});
            }
            x += a.advance;
        }
        top -= height;
    }
}

}  // namespace

TextureView FontLibrary::AtlasTexture() {
    return {kAtlasSize, kAtlasSize, 1, Lib().atlas.data()};
}

uint64_t FontLibrary::AtlasGeneration() {
    return Lib().generation;
}

Vector2 FontLibrary::WhiteUV() {
    float c = (kWhiteBlock / 2.0f) / kAtlasSize;
    return {c, 1 - c};
}

void FontLibrary::SetDefaultFontFiles(std::vector<std::string> files) {
    Library& lib = Lib();
    lib.DropFaces();
    lib.defaultFiles = std::move(files);
    lib.ClearAtlas();
}

std::vector<std::string> FontLibrary::DefaultFontFiles() {
    return Lib().defaultFiles;
}

bool FontLibrary::DefaultFontsCover(char32_t c) {
    for (FT_Face f : Lib().Chain(TextGenerationSettings{}))
        if (FT_Get_Char_Index(f, c) != 0) return true;
    return false;
}

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& settings) {
    Library& lib = Lib();
    if (valid_ && text == text_ && settings == settings_ && generation_ == lib.generation) return ok_;
    text_ = text;
    settings_ = settings;
    valid_ = true;
    verts_.clear();
    chars_.clear();
    lines_.clear();
    generation_ = lib.generation;

    ok_ = false;
    const auto& chain = lib.Chain(settings);
    if (chain.empty()) return false;
    Layout layout(text, settings, lib, chain);
    if (!layout.SplitAtoms()) {
        // The atlas is full: start it afresh (texts built on the old one rebuild) and lay this
        // text out again, once.
        static bool retrying = false;
        if (retrying) return ok_ = false;
        lib.ClearAtlas();
        valid_ = false;
        retrying = true;
        bool ok = Populate(text, settings);
        retrying = false;
        return ok;
    }
    layout.BreakLines();
    layout.MeasureLines();
    layout.Place(verts_, chars_, lines_);
    return ok_ = true;
}

}  // namespace vanto::ui
