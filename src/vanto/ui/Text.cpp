/*
 * Turns a string into a mesh of glyph quads. The settings are gathered from the component, the
 * generator lays the text out in pixels, and the vertices are scaled back to canvas units. The
 * style version and the atlas generation tell later whether that mesh is out of date.
 */
#include "vanto/ui/Text.h"

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Canvas.h"

namespace vanto::ui {

bool ParseTextAnchor(const std::string& name, TextAnchor& out) {
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    // The order of the names must match the enum's values, because the index is cast to it. On an
    // unknown name the output is left untouched.
    for (int i = 0; i < 9; ++i) {
        if (name == names[i]) {
            out = TextAnchor(i);
            return true;
        }
    }
    return false;
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

void Text::set_font(std::string f) {
    // Cleared first, so a name that does not resolve to a font keeps no earlier asset, though the
    // name itself is stored.
    fontAsset_.reset();
    if (!f.empty())
        if (const auto& resolve = GameObjectTemplate::DefaultResolver())
            fontAsset_ = std::dynamic_pointer_cast<Font>(resolve(f, AssetType::Font));
    font_ = std::move(f);
    SetVerticesDirty();
}

void Text::set_fontAsset(std::shared_ptr<Font> f) {
    // The name has to be read before the pointer is moved away.
    font_ = f ? f->name() : std::string();
    fontAsset_ = std::move(f);
    SetVerticesDirty();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    // A destroyed asset is left out, and the settings then carry only the font's name.
    if (fontAsset_ && !fontAsset_->IsDestroyed()) {
        s.fontAsset = fontAsset_;
        s.fontStyleVersion = fontAsset_->styleVersion();
    }
    s.fontSize = fontSize_;
    s.scaleFactor = pixelsPerUnit();
    s.color = color();
    s.alignment = static_cast<int>(alignment_);
    s.richText = richText_;
    s.generationExtents = extents;
    if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
    s.lineSpacing = lineSpacing_;
    s.fontStyle = fontStyle_;
    return s;
}

const TextGenerator& Text::cachedTextGenerator() {
    Rect r = MeshRect();
    generator_.Populate(text_, GetGenerationSettings({r.width, r.height}));
    return generator_;
}

bool Text::MeshOutdated() const {
    // The atlas matters only when there are vertices that refer to it.
    return (generator_.vertexCount() > 0 && generator_.atlasGeneration() != FontLibrary::AtlasGeneration()) ||
           (fontAsset_ && fontAsset_->styleVersion() != builtStyleVersion_);
}

void Text::OnPopulateMesh(MeshBuilder& vh) {
    vh.Clear();
    // Recorded before the early return, so an empty text does not go on counting as outdated.
    builtStyleVersion_ = fontAsset_ ? fontAsset_->styleVersion() : 0;
    const TextGenerator& gen = cachedTextGenerator();
    const auto& verts = gen.verts();
    if (verts.empty()) return;
    // With a scale factor of 2, a vertex at pixel 30 lands at 15 units.
    const float unitsPerPixel = 1 / pixelsPerUnit();
    Rect r = MeshRect();
    // Alignment 5 splits into column 2 and row 1: right edge, middle height.
    int col = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
    Vector2 refPoint{col == 0 ? r.xMin() : col == 1 ? r.x + r.width / 2 : r.xMax(),
                     row == 0 ? r.yMax() : row == 1 ? r.y + r.height / 2 : r.yMin()};
    // One offset for all vertices moves the text as a block and keeps the spacing between glyphs.
    Vector2 offset = PixelAdjustPoint(refPoint) - refPoint;
    UIVertex quad[4];
    // Four vertices make a glyph quad; an incomplete group at the end is skipped.
    for (size_t i = 0; i + 3 < verts.size(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            quad[k] = verts[i + k];
            quad[k].position = quad[k].position * unitsPerPixel;
            quad[k].position.x += offset.x;
            quad[k].position.y += offset.y;
        }
        vh.AddVertexQuad(quad);
    }
}

void Text::CopyFrom(const Component& original, const CopyMap& map) {
    // The generator and the built version are not copied, so they stay the component's own.
    Graphic::CopyFrom(original, map);
    CopyMembers(*this, original, &Text::text_, &Text::fontSize_, &Text::alignment_, &Text::richText_,
                &Text::font_, &Text::fontAsset_, &Text::fontStyle_, &Text::lineSpacing_);
}

}  // namespace vanto::ui
