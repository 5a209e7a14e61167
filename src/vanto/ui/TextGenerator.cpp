/*
 * Turns a string and its settings into vertices, character cursors and lines, in pixels around the
 * pivot. Populate returns the stored result when nothing changed; otherwise it runs a Layout
 * through SplitAtoms, BreakLines, MeasureLines and Place, in that order, since each fills vectors
 * that a later one reads. The atom is the shared unit: one per code point, tag bytes included, so
 * character indices keep matching the source string. Glyphs are rasterised during SplitAtoms, so a
 * full atlas is noticed before texture coordinates are computed, and Populate then clears it and
 * starts over once.
 */
#include "vanto/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vanto/assets/Font.h"
#include "vanto/base/Text.h"
#include "vanto/ui/FontFaces.h"

namespace vanto::ui {

namespace {

// ---- rich text ----

enum class TagKind { None, BoldOn, BoldOff, ItalicOn, ItalicOff, ColorOn, ColorOff, SizeOn, SizeOff, Quad, Other };

// What ParseTag found at a '<'. Kind None means the '<' is ordinary text; otherwise length covers
// the tag from '<' through '>', and AppendTag steps over exactly that many bytes. quadWidth is a
// ratio to quadSize, not a width of its own.
struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes
    Color color;
    int size = 0;
    float quadSize = 0, quadWidth = 1;
};

// Strips one pair of matching quotes; a lone quote or a mismatched pair comes back unchanged. The
// result is a view into the caller's string.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A number at the start of `v` (digits with an optional fraction).
std::optional<float> LeadingNumber(std::string_view v) {
    // The scan stops at the first other character, so "20 width=2" gives 20, while a sign, quote
    // or space in front gives no number and leaves the caller's default in force.
    size_t n = 0;
    while (n < v.size() && (std::isdigit(static_cast<unsigned char>(v[n])) || v[n] == '.')) ++n;
    if (n == 0) return std::nullopt;
    return vanto::text::ParseFloat(v.substr(0, n));
}

// Returns everything after "name=" up to the end of the body, not just the value, so the caller
// has to read only its start. The name must open the body or follow a space: "maxsize=3" does not
// answer a search for "size", and the search goes on behind it.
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

// Matching is exact and case-sensitive, and the closing '>' must come before a line break. A
// colour that does not parse or a negative size leaves the kind at None, so SplitAtoms shows the
// characters as written.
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
    // The text is at least "<>" here, so subtracting 2 cannot go below zero.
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
        // With size=20 width=1.5 the quad gets size 20 and width ratio 1.5. Without a size it has
        // no area; without a width it is square.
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

// BreakLines allows a break on either side of these characters, as such text has no spaces to
// break at. Punctuation inside the ranges counts as well.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

enum class AtomKind { Glyph, Space, Newline, Zero, Quad };

// One code point of the source. SplitAtoms fixes the face, glyph, pixel size and style, and Place
// must ask for the glyph with the same four values to get the one that was measured. Tag bytes,
// carriage returns and newlines keep a null face and no advance.
struct Atom {
    AtomKind kind = AtomKind::Zero;
    char32_t cp = 0;
    int units = 1;  // UTF-16 units of the code point
    float advance = 0;
    FT_Face face = nullptr;
    unsigned glyphIndex = 0;
    int px = 0;
    GlyphStyle style;
    Color32 color;
    float quadW = 0, quadH = 0;
};

struct FaceMetrics {
    float asc, desc;
};

// FreeType gives these metrics in 1/64 pixel, hence the division, and the descender as negative
// below the baseline, hence the sign change: both results are distances to add up. The call also
// changes the size set on the shared face.
FaceMetrics Metrics(FT_Face face, int px) {
    FT_Set_Pixel_Sizes(face, 0, px);
    return {face->size->metrics.ascender / 64.0f, -face->size->metrics.descender / 64.0f};
}

struct LineLayout {
    float asc, desc, width;
};

// One run of the layout: each phase reads what the earlier ones made.
struct Layout {
    Layout(const std::string& text, const TextGenerationSettings& settings, FontFaces& lib,
           const std::vector<FT_Face>& chain)
        : text(text),
          settings(settings),
          lib(lib),
          chain(chain),
          primary(chain.front()),
          scale(settings.scaleFactor > 0 ? settings.scaleFactor : 1) {}

    // The references are to Populate's arguments and the shared library, so a Layout must not
    // outlive that call. The chain must not be empty, because its front becomes the primary face.
    const std::string& text;
    const TextGenerationSettings& settings;
    FontFaces& lib;
    const std::vector<FT_Face>& chain;
    FT_Face primary;
    float scale;
    std::vector<Atom> atoms;
    // Half-open ranges; a newline atom belongs to the line it ends. MeasureLines adds one entry to
    // layouts per range, and Place relies on the matching indices.
    std::vector<std::pair<size_t, size_t>> lineRanges;  // atom ranges
    std::vector<LineLayout> layouts;
    float total = 0;  // the lines' height

    // Size 14 at scale 1.5 gives 21 pixels. The floor of 1 keeps size 0, which a size tag may ask
    // for, from reaching FreeType as 0.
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

    // The bottom entries come from the settings and are never popped, so back() is valid even
    // after stray closing tags. A base style of bold counts as one opening: a nested bold tag
    // raises it to 2 and its closing tag returns it to 1, still bold.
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

// Code points from 0x10000 up take two UTF-16 units, and Place emits one character entry per unit.
// The returned byte length is what moves the caller on through the UTF-8 text.
size_t Layout::AppendCodePoint(size_t at, Atom a) {
    size_t len = 0;
    char32_t cp = vanto::text::DecodeUtf8(text, at, len);
    a.cp = cp;
    a.units = cp >= 0x10000 ? 2 : 1;
    atoms.push_back(a);
    return len;
}

// A bold tag, for example, adds three atoms without advance, so indices after it still count its
// characters. For a quad tag the first atom carries the whole advance: size 20 and width 1.5 at
// scale 2 make it 40 high and 60 wide.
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

// The first face in the chain that has the character wins, as FreeType returns index 0 for a
// missing one. If none has it, glyph 0 of the primary face stands in. A tab borrows the space
// glyph and advances four times as far.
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
    if (StyledFace sf = lib.Styled(face, a.style); sf.face)
        if (unsigned idx = FT_Get_Char_Index(sf.face, lookup)) {
            face = sf.face;
            gi = idx;
            a.style = sf.synthesised;
        }
    a.face = face;
    a.glyphIndex = gi;
    a.kind = (cp == ' ' || cp == '\t') ? AtomKind::Space : AtomKind::Glyph;
    // This rasterises the glyph if need be, and null is taken as a full atlas. Only the advance is
    // kept; Place looks the glyph up again for its position in the atlas.
    const Glyph* g = lib.GetGlyph(face, gi, a.px, a.style);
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
                // The style changes before the next character is read, so a tag affects what
                // follows it and not its own bytes.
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
        a.style = {style.bold > 0, style.italic > 0};
        // Newlines and carriage returns need no glyph, and since a carriage return has no width,
        // "\r\n" makes a single break.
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

// Greedy wrapping: lastBreak is the index where the next line could start, npos when there is
// none. With a width of 50 and advances of 10, "aaa bbb" overflows at the second b; the break
// after the space gives ranges 0 to 4 and 4 to 7. A word without a break point is cut at the
// character that overflows.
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
        // Spaces add to x but never start a new line themselves, so they may hang past the edge;
        // only the next visible atom wraps.
        if (a.kind == AtomKind::Space || a.kind == AtomKind::Zero) {
            x += a.advance;
            if (a.kind == AtomKind::Space) lastBreak = i + 1;
            ++i;
            continue;
        }
        if (IsCjk(a.cp) && i > lineStart) lastBreak = i;
        // The small tolerance absorbs rounding in the summed advances. Requiring i > lineStart
        // gives each line at least one atom, so an atom wider than the rectangle still gets placed
        // and the loop always moves on.
        if (wrap && x + a.advance > wrapWidth + 0.01f && i > lineStart) {
            size_t brk = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : i;
            lineRanges.push_back({lineStart, brk});
            lineStart = brk;
            x = 0;
            // Atoms between the break and i move to the new line, so their advances are counted
            // again; atom i is then tested afresh without moving i.
            for (size_t k = brk; k < i; ++k) x += atoms[k].advance;
            lastBreak = std::string::npos;
            continue;
        }
        x += a.advance;
        if (IsCjk(a.cp)) lastBreak = i + 1;
        ++i;
    }
    // Empty text gets one empty line, and "ab\n" gets a second, empty one so that a cursor can
    // stand there. The order of the tests matters: atoms.back() is reached only when a line
    // exists, and so an atom too.
    if (lineStart < atoms.size() || lineRanges.empty() || atoms.back().kind == AtomKind::Newline)
        lineRanges.push_back({lineStart, atoms.size()});
}

void Layout::MeasureLines() {
    // Each line starts from the primary face at the base size, so an empty line has height and
    // smaller text does not shrink one.
    FaceMetrics base = Metrics(primary, Pixels(settings.fontSize));
    for (auto [s, e] : lineRanges) {
        LineLayout l{base.asc, base.desc, 0};
        float trailing = 0;
        for (size_t k = s; k < e; ++k) {
            const Atom& a = atoms[k];
            if (a.kind == AtomKind::Glyph || a.kind == AtomKind::Space) {
                FaceMetrics m = Metrics(a.face, a.px);
                // A space from another face does not raise the line; only glyphs do, whatever
                // their face.
                if (a.face == primary || a.kind == AtomKind::Glyph) {
                    l.asc = std::max(l.asc, m.asc);
                    l.desc = std::max(l.desc, m.desc);
                }
            } else if (a.kind == AtomKind::Quad) {
                l.asc = std::max(l.asc, a.quadH);
            }
            // Spaces count only once something visible follows. With advances of 10 for letters
            // and 5 for the space, "a b" is 25 wide but "ab " is 20, so trailing spaces do not
            // shift centred or right-aligned lines.
            if (a.kind == AtomKind::Space) {
                trailing += a.advance;
            } else if (a.kind != AtomKind::Newline && a.kind != AtomKind::Zero) {
                l.width += trailing + a.advance;
                trailing = 0;
            }
        }
        layouts.push_back(l);
        // Rounded per line exactly as Place does, so the total equals the sum of the steps it
        // takes downwards.
        total += std::round((l.asc + l.desc) * settings.lineSpacing);
    }
}

void Layout::Place(std::vector<UIVertex>& verts, std::vector<UICharInfo>& chars,
                   std::vector<UILineInfo>& lines) const {
    const float ew = settings.generationExtents.x * scale, eh = settings.generationExtents.y * scale;
    // The pivot is the origin and y points up: a width of 200 with pivot 0.5 runs from -100 to
    // 100.
    const float xMin = -settings.pivot.x * ew, yMin = -settings.pivot.y * eh;
    // Anchors are numbered row by row in threes, so 5 is row 1, column 2: middle right.
    const int row = settings.alignment / 3, col = settings.alignment % 3;
    // With a height of 100, pivot 0.5 and lines totalling 40, the first top is 50 for upper, 20
    // for middle and -10 for lower. Positions are rounded to whole pixels below so that the
    // bitmaps are not blurred by sampling between texels.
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
            // Both units of a surrogate pair share the same x, as x moves on only after the atom
            // is drawn; the first carries the width.
            for (int u = 0; u < a.units; ++u) {
                chars.push_back({{x, top}, u == 0 && a.kind != AtomKind::Newline ? a.advance : 0});
                ++charIndex;
            }
            if (a.kind == AtomKind::Glyph) {
                const Glyph* g = lib.GetGlyph(a.face, a.glyphIndex, a.px, a.style);
                if (g && g->w > 0) {
                    float x0 = x + g->left, x1 = x0 + g->w, y1 = baseline + g->top, y0 = y1 - g->h;
                    float u0 = static_cast<float>(g->ax) / atlasView.width;
                    float u1 = static_cast<float>(g->ax + g->w) / atlasView.width;
                    // Atlas rows count from the top but v counts from the bottom, so the glyph's
                    // upper edge gets the larger v.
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
                // The corners share one texture coordinate, so the quad is drawn in a single
                // colour from the glyphs' atlas. It stands on the baseline, which is why
                // MeasureLines adds its height to the ascent only.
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

// Failures are remembered too: the same input returns false again without new work until
// Invalidate is called or the atlas generation changes. The atlas generation is part of the test
// because equal text would still hold stale texture coordinates after a clear.
bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& settings) {
    FontFaces& lib = FontFaces::Shared();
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
        // Reached when the text does not fit even a fresh atlas; giving up here ends the
        // recursion. The flag is shared by all generators, so Populate must run on one thread at a
        // time.
        if (retrying) return ok_ = false;
        lib.ClearAtlas();
        // Without this the nested call would see the same text and settings and could return the
        // failed result.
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
