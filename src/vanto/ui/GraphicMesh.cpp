// Mesh building of graphics, texts and images, and the canvases' rebuild pass.
#include <algorithm>
#include <cmath>
#include <optional>

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/Layout.h"
#include "vanto/ui/MeshEffect.h"

namespace vanto::ui {

// ---- Graphic ----

namespace {

float CanvasScale(const Graphic& g) {
    Canvas* c = g.canvas();
    return c ? c->scaleFactor() : 1.0f;
}

Rect RectOf(const Graphic& g) {
    RectTransform* rt = g.rectTransform();
    return rt ? rt->rect() : Rect{};
}

}  // namespace

// Resizing the rectangle or rescaling the canvas does not set `dirty_`; comparing with the values
// of the last build catches both.
bool Graphic::NeedsRebuild() const {
    return dirty_ || RectOf(*this) != builtRect_ || CanvasScale(*this) != builtScale_ || MeshOutdated();
}

void Graphic::Rebuild() {
    builtRect_ = RectOf(*this);
    builtScale_ = CanvasScale(*this);
    dirty_ = false;
    // Moves the change count, so ForceUpdateCanvases does not take a pass that rebuilt something
    // as settled.
    DrawChanges::Note();
    MeshBuilder vh;
    OnPopulateMesh(vh);
    if (GameObject* go = gameObject())
        for (BaseMeshEffect* effect : go->GetComponents<BaseMeshEffect>()) effect->ModifyMesh(vh);
    vh.FillMesh(mesh_);
    ++rebuildCount_;
}

void Graphic::OnPopulateMesh(MeshBuilder& vh) {
    vh.Clear();
    Rect r = RectOf(*this);
    Color32 c = Color32::FromColor(color());
    UIVertex q[4] = {{{r.xMin(), r.yMin()}, c, {0, 0}},
                     {{r.xMin(), r.yMax()}, c, {0, 1}},
                     {{r.xMax(), r.yMax()}, c, {1, 1}},
                     {{r.xMax(), r.yMin()}, c, {1, 0}}};
    vh.AddVertexQuad(q);
}

void CanvasRebuildQueue::Remove(Graphic* g) {
    // Only the request: a rectangle changed later still shows up at the next pass.
    if (g) g->dirty_ = false;
}

// ---- mesh effects ----

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

// Effects are applied only while the mesh is built, so switching one on or off needs a new build
// to show.
void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

// ---- Canvas ----

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    // Each canvas found farther up replaces the last, so the topmost one wins; a canvas with none
    // above it is its own root.
    Canvas* root = this;
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

// Fits a root canvas to the screen. At scale 2 a 1920 x 1080 screen gives a rectangle of 960 x 540
// units, scaled by 2 and centred at (960, 540). Nested and world-space canvases keep their own
// rectangle.
void Canvas::DriveRootRect() {
    RectTransform* rt = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!rt || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = scaleFactor_;
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta({w / s, h / s});
    rt->set_localScale({s, s, s});
    rt->set_localPosition({w / 2, h / 2, 0});
}

void Canvas::LateUpdate() {
    // Only dirty graphics rebuild, so a second canvas finds little left to do.
    ForceUpdateCanvases();
}

namespace {

// What the canvas pass reads besides the scene: a pass that changed nothing, with none of this moved
// since, would change nothing again, so an unchanged frame costs one comparison instead of a walk.
struct PassInputs {
    const Engine* engine = nullptr;
    uint64_t changes = 0;
    uint64_t atlas = 0;
    int width = 0, height = 0;
    bool operator==(const PassInputs&) const = default;
};

PassInputs CurrentInputs(const Engine* e) {
    return {e, DrawChanges::count(), FontLibrary::AtlasGeneration(), Screen::width(), Screen::height()};
}

// The inputs of the last pass that left them unchanged; empty as long as passes still change
// something.
std::optional<PassInputs> g_settled;

}  // namespace

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e) return;
    const PassInputs before = CurrentInputs(e);
    if (g_settled == before) return;
    // Emptied before the work starts, so a pass that changes something, or is left by an
    // exception, cannot leave an old state that would skip the next one.
    g_settled.reset();
    auto objects = e->AllObjects();
    // Root rectangles take the screen size first, because layout works inside them.
    for (GameObject* go : objects)
        if (go->activeInHierarchy())
            for (Canvas* c : go->GetComponents<Canvas>())
                if (c->isActiveAndEnabled()) c->DriveRootRect();
    // Layout sets rectangles, so it goes before the meshes that are built over them.
    LayoutSystem::Update();
    for (GameObject* go : objects) {
        if (!go->activeInHierarchy() || go->IsPendingDestroy()) continue;
        for (Graphic* g : go->GetComponents<Graphic>())
            if (g->isActiveAndEnabled() && g->NeedsRebuild()) g->Rebuild();
    }
    // A pass that did something runs once more: what it set may be read by a graphic built before it.
    if (CurrentInputs(e) == before) g_settled = before;
}

// ---- Text ----

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// Tries the name as a loaded font asset. When no resolver is set or it yields no Font, only the
// name is kept, and FontFaces::Chain then treats it as a file path. The name is moved last because
// the resolver still reads it.
void Text::set_font(std::string f) {
    fontAsset_.reset();
    if (!f.empty())
        if (const auto& resolve = GameObjectTemplate::DefaultResolver())
            fontAsset_ = std::dynamic_pointer_cast<Font>(resolve(f, AssetType::Font));
    font_ = std::move(f);
    SetVerticesDirty();
}

void Text::set_fontAsset(std::shared_ptr<Font> f) {
    // The name is read before the pointer is moved from.
    font_ = f ? f->name() : std::string();
    fontAsset_ = std::move(f);
    SetVerticesDirty();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    // A destroyed asset is left out, so the text falls back to looking its font up by name.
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
    Rect r = RectOf(*this);
    generator_.Populate(text_, GetGenerationSettings({r.width, r.height}));
    return generator_;
}

// An empty text has no coordinates into the atlas, so a new atlas generation does not concern it.
// A changed style file does count, as the text may now have a real bold or italic face.
bool Text::MeshOutdated() const {
    return (generator_.vertexCount() > 0 && generator_.atlasGeneration() != FontLibrary::AtlasGeneration()) ||
           (fontAsset_ && fontAsset_->styleVersion() != builtStyleVersion_);
}

void Text::OnPopulateMesh(MeshBuilder& vh) {
    vh.Clear();
    // Noted before the text is generated, so that MeshOutdated compares against the version this
    // mesh was made with.
    builtStyleVersion_ = fontAsset_ ? fontAsset_->styleVersion() : 0;
    const TextGenerator& gen = cachedTextGenerator();
    const auto& verts = gen.verts();
    if (verts.empty()) return;
    // The generator works in pixels at the canvas scale and the mesh in UI units: at scale 2 a
    // vertex at 30 pixels lands at 15 units.
    const float unitsPerPixel = 1 / pixelsPerUnit();
    Rect r = RectOf(*this);
    // The alignment counts row by row from the top left: 5 is column 2, row 1, so the reference
    // point is the middle of the right edge.
    int col = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
    Vector2 refPoint{col == 0 ? r.xMin() : col == 1 ? r.x + r.width / 2 : r.xMax(),
                     row == 0 ? r.yMax() : row == 1 ? r.y + r.height / 2 : r.yMin()};
    Vector2 offset = PixelAdjustPoint(refPoint) - refPoint;
    UIVertex quad[4];
    // Four vertices make one quad; an incomplete group at the end is not drawn.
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

// ---- Image ----

TextureView Image::mainTexture() const {
    if (!sprite_ || !sprite_->texture()) return {};
    Texture2D* t = sprite_->texture();
    // The view points into the texture's own pixels, so it must not be kept longer than the
    // sprite's texture.
    return {t->width(), t->height(), 4, t->pixels().data()};
}

namespace {

struct UVRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The sprite's part of its texture as fractions. A 64 x 32 sprite at (64, 32) in a 256 x 128
// texture gives u and v from 0.25 to 0.5. Without a usable texture the full 0 to 1 range is
// returned, which also avoids dividing by 0.
UVRect OuterUV(const Sprite* s) {
    if (!s || !s->texture() || s->texture()->width() <= 0 || s->texture()->height() <= 0) return {};
    float w = static_cast<float>(s->texture()->width()), h = static_cast<float>(s->texture()->height());
    Rect r = s->rect();
    return {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
}

void AddQuad(MeshBuilder& vh, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             Color32 c) {
    UIVertex q[4] = {{{x0, y0}, c, {u0, v0}}, {{x0, y1}, c, {u0, v1}}, {{x1, y1}, c, {u1, v1}}, {{x1, y0}, c, {u1, v0}}};
    vh.AddVertexQuad(q);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Repeats one texture region over [x0, x1] x [y0, y1] from the bottom-left corner; the last tile of a
// row or column is cut, and so are its texture coordinates. A tile size of 0 on an axis stretches.
void AddTiles(MeshBuilder& vh, float x0, float y0, float x1, float y1, float tw, float th, UVRect uv, Color32 c) {
    if (x1 <= x0 || y1 <= y0) return;
    if (tw <= 0) tw = x1 - x0;
    if (th <= 0) th = y1 - y0;
    // A tiny tile over a large rectangle would make a mesh without end: keep to a bounded count.
    constexpr float kMaxTiles = 16384;
    const float count = std::ceil((x1 - x0) / tw) * std::ceil((y1 - y0) / th);
    if (count > kMaxTiles) {
        // Both sides grow by the square root of the excess. Tiles of 1 x 1 over 1000 x 1000 would
        // be 1,000,000 quads; growing them by 7.8125 leaves 128 a side, which is 16384.
        const float grow = std::sqrt(count / kMaxTiles);
        tw *= grow;
        th *= grow;
    }
    for (float y = y0; y < y1; y += th) {
        const float ty = std::min(y + th, y1), fv = (ty - y) / th;
        for (float x = x0; x < x1; x += tw) {
            // Tiles 10 wide over a width of 24 come out as 10, 10 and 4, and the last shows only
            // the first 0.4 of the texture region.
            const float tx = std::min(x + tw, x1), fu = (tx - x) / tw;
            AddQuad(vh, x, y, tx, ty, uv.u0, uv.v0, Lerp(uv.u0, uv.u1, fu), Lerp(uv.v0, uv.v1, fv), c);
        }
    }
}

}  // namespace

void Image::OnPopulateMesh(MeshBuilder& vh) {
    vh.Clear();
    Rect r = RectOf(*this);
    Color32 c = Color32::FromColor(color());
    UVRect uv = OuterUV(sprite_.get());
    // Shrinks the longer side to the sprite's aspect and shares out the spare room by the pivot. A
    // square sprite in 200 x 100 becomes 100 wide and, with pivot x 0.5, moves right by 50. The
    // fills and tiles below then work on the smaller rectangle.
    if (preserveAspect_ && sprite_ && sprite_->rect().width > 0 && sprite_->rect().height > 0) {
        float aspect = sprite_->rect().width / sprite_->rect().height;
        RectTransform* rt = rectTransform();
        Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else if (r.height > 0) {
            float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }

    if (type_ == Type::Sliced && hasBorder()) {
        // Borders in UI units (a sprite of 100 pixels per unit maps one pixel to one unit), shrunk
        // evenly when the rectangle is smaller than both borders together.
        Vector4 b = sprite_->border();
        float k = 100.0f / sprite_->pixelsPerUnit();
        float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
        // Borders of 30 and 30 in a width of 40 shrink to 20 each, so the left and right columns
        // meet instead of overlapping.
        if (left + right > r.width && left + right > 0) {
            float f = r.width / (left + right);
            left *= f;
            right *= f;
        }
        if (bottom + top > r.height && bottom + top > 0) {
            float f = r.height / (bottom + top);
            bottom *= f;
            top *= f;
        }
        float tw = static_cast<float>(sprite_->texture()->width()), th = static_cast<float>(sprite_->texture()->height());
        float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
        // Texture cuts use the border in texture pixels, not the shrunk size, so a squeezed border
        // still shows its whole image.
        float us[4] = {uv.u0, uv.u0 + b.x / tw, uv.u1 - b.z / tw, uv.u1};
        float vs[4] = {uv.v0, uv.v0 + b.y / th, uv.v1 - b.w / th, uv.v1};
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                if (x == 1 && y == 1 && !fillCenter_) continue;
                // Columns or rows without size, such as a side with no border or a middle squeezed
                // out by the borders, add no quads.
                if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
                AddQuad(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], us[x], vs[y], us[x + 1], vs[y + 1], c);
            }
        return;
    }

    if (type_ == Type::Tiled && sprite_ && sprite_->texture() && sprite_->rect().width > 0 &&
        sprite_->rect().height > 0) {
        // Tiles at the sprite's size in UI units; with a border the corners stay, the edges repeat
        // along their length and the centre repeats both ways.
        const float k = 100.0f / sprite_->pixelsPerUnit();
        const Rect sr = sprite_->rect();
        // Without a border the outer cells have no size and AddTiles drops them, which leaves the
        // centre cell covering the whole rectangle.
        const Vector4 b = hasBorder() ? sprite_->border() : Vector4{};
        const float tw = static_cast<float>(sprite_->texture()->width());
        const float th = static_cast<float>(sprite_->texture()->height());
        float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
        if (left + right > r.width && left + right > 0) {
            const float f = r.width / (left + right);
            left *= f;
            right *= f;
        }
        if (bottom + top > r.height && bottom + top > 0) {
            const float f = r.height / (bottom + top);
            bottom *= f;
            top *= f;
        }
        const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
        const float us[4] = {uv.u0, uv.u0 + b.x / tw, uv.u1 - b.z / tw, uv.u1};
        const float vs[4] = {uv.v0, uv.v0 + b.y / th, uv.v1 - b.w / th, uv.v1};
        // The repeating part is what the borders leave: a sprite 64 wide with borders of 16 has 32
        // pixels between them, times `k` in units.
        const float innerW = (sr.width - b.x - b.z) * k, innerH = (sr.height - b.y - b.w) * k;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                if (x == 1 && y == 1 && !fillCenter_ && hasBorder()) continue;
                // A step of 0 makes AddTiles stretch on that axis, so corners are drawn once and
                // edges repeat only along their length.
                const float stepX = x == 1 ? innerW : 0, stepY = y == 1 ? innerH : 0;
                // When the borders use up the sprite there is nothing to repeat. Passing the 0 on
                // would stretch an empty texture strip instead.
                if (x == 1 && stepX <= 0) continue;
                if (y == 1 && stepY <= 0) continue;
                AddTiles(vh, xs[x], ys[y], xs[x + 1], ys[y + 1], stepX, stepY, {us[x], vs[y], us[x + 1], vs[y + 1]}, c);
            }
        return;
    }

    // Sliced images without a border and tiled ones without a usable sprite also end here, as one
    // plain quad.
    if (type_ != Type::Filled) {
        AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.u0, uv.v0, uv.u1, uv.v1, c);
        return;
    }

    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
        float u0 = uv.u0, u1 = uv.u1, v0 = uv.v0, v1 = uv.v1;
        if (fillMethod_ == FillMethod::Horizontal) {
            // Position and texture are cut by the same fraction, so the image is uncovered rather
            // than squeezed. From x 0 to 200 an amount of 0.25 keeps 0 to 50, or 150 to 200 when
            // the origin is 1.
            float cut = Lerp(x0, x1, fillAmount_), ucut = Lerp(u0, u1, fillAmount_);
            if (fillOrigin_ == 1) {
                x0 = Lerp(x1, x0, fillAmount_);
                u0 = Lerp(u1, u0, fillAmount_);
            } else {
                x1 = cut;
                u1 = ucut;
            }
        } else {
            float cut = Lerp(y0, y1, fillAmount_), vcut = Lerp(v0, v1, fillAmount_);
            if (fillOrigin_ == 1) {
                y0 = Lerp(y1, y0, fillAmount_);
                v0 = Lerp(v1, v0, fillAmount_);
            } else {
                y1 = cut;
                v1 = vcut;
            }
        }
        AddQuad(vh, x0, y0, x1, y1, u0, v0, u1, v1, c);
        return;
    }

    // Radial fills: a fan from the centre over the rectangle's outline between the start and end angles.
    constexpr float kPi = 3.14159265358979f;
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2, low = 0, range = 360;
    // Folds any origin, negative ones included, into 0 to 3 so that it can index the tables below:
    // -1 becomes 3.
    int o = ((fillOrigin_ % 4) + 4) % 4;
    if (fillMethod_ == FillMethod::Radial90) {
        // Each row holds the centre as fractions of the rectangle and the lowest angle in degrees,
        // counted anticlockwise from the right. From the bottom-left corner the fill spans 0 to
        // 90, from the top-right 180 to 270.
        const float corners[4][3] = {{0, 0, 0}, {0, 1, -90}, {1, 1, 180}, {1, 0, 90}};  // BL, TL, TR, BR
        cx = r.x + corners[o][0] * r.width;
        cy = r.y + corners[o][1] * r.height;
        low = corners[o][2];
        range = 90;
    } else if (fillMethod_ == FillMethod::Radial180) {
        const float edges[4][3] = {{0.5f, 0, 0}, {0, 0.5f, -90}, {0.5f, 1, 180}, {1, 0.5f, 90}};  // B, L, T, R
        cx = r.x + edges[o][0] * r.width;
        cy = r.y + edges[o][1] * r.height;
        low = edges[o][2];
        range = 180;
    } else {
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        // Clockwise fills start at the high end, so the range is moved down a full turn to end at
        // the start angle. From the top (90) with amount 0.25 the range is -270 to 90 and the fan
        // covers 0 to 90, the top-right quarter.
        low = starts[o] - (fillClockwise_ ? 360 : 0);
        range = 360;
    }
    float sweep = range * fillAmount_;
    // Clockwise runs from the high end of the range down.
    float a0 = fillClockwise_ ? low + range - sweep : low;
    float a1 = a0 + sweep;
    // Walks from the centre in the given direction to the nearest side of the rectangle.
    auto rayHit = [&](float deg) {
        float a = deg * kPi / 180, dx = std::cos(a), dy = std::sin(a);
        float t = 1e30f;
        // The small threshold ignores sides the ray runs along. At 90 degrees from the bottom-left
        // corner, rounding makes dx slightly negative, and testing the left side would give a
        // distance of 0.
        if (dx > 1e-6f) t = std::min(t, (r.xMax() - cx) / dx);
        if (dx < -1e-6f) t = std::min(t, (r.xMin() - cx) / dx);
        if (dy > 1e-6f) t = std::min(t, (r.yMax() - cy) / dy);
        if (dy < -1e-6f) t = std::min(t, (r.yMin() - cy) / dy);
        if (t > 1e29f) t = 0;
        return Vector2{cx + dx * t, cy + dy * t};
    };
    std::vector<std::pair<float, Vector2>> outline{{a0, rayHit(a0)}};
    const Vector2 cornersPts[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (const Vector2& p : cornersPts) {
        // atan2 gives -180 to 180; the loops below turn that by full circles into the range from
        // a0 up to a0 + 360. With a0 = 180 a corner at 135 becomes 495.
        float a = std::atan2(p.y - cy, p.x - cx) * 180 / kPi;
        // A corner that is the centre itself, as in Radial90, has no direction.
        if (std::abs(p.x - cx) < 1e-4f && std::abs(p.y - cy) < 1e-4f) continue;
        while (a < a0) a += 360;
        while (a - 360 >= a0) a -= 360;
        // Strict bounds, because the points at a0 and a1 are added on their own.
        if (a > a0 && a < a1) outline.push_back({a, p});
    }
    outline.push_back({a1, rayHit(a1)});
    // Corners were collected in the rectangle's order; the fan needs them by angle, or its
    // triangles would overlap.
    std::sort(outline.begin(), outline.end(), [](auto& x, auto& y) { return x.first < y.first; });
    auto uvAt = [&](Vector2 p) {
        // Coordinates depend on the place in the rectangle, not on the angle, so the image stands
        // still while the fill grows. An axis without size gives 0 instead of a division by 0.
        float tx = r.width > 0 ? (p.x - r.x) / r.width : 0, ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
        return Vector2{Lerp(uv.u0, uv.u1, tx), Lerp(uv.v0, uv.v1, ty)};
    };
    Vector2 centre{cx, cy};
    // One triangle for each pair of neighbouring outline points. A full Radial90 on a square has
    // points at 0, 45 and 90 degrees, which make two triangles.
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        Vector2 p = outline[i].second, q = outline[i + 1].second;
        int start = vh.currentVertCount();
        vh.AddVert({centre.x, centre.y}, c, uvAt(centre));
        vh.AddVert({p.x, p.y}, c, uvAt(p));
        vh.AddVert({q.x, q.y}, c, uvAt(q));
        vh.AddTriangle(start, start + 1, start + 2);
    }
}

}  // namespace vanto::ui
