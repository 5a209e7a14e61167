#include "vanto/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vanto::ui {

void Image::set_fillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite_ || !rt) return;
    Rect r = sprite_->rect();
    rt->set_sizeDelta({r.width, r.height});
}

TextureView Image::mainTexture() const {
    if (!sprite_ || !sprite_->texture()) return {};
    Texture2D* t = sprite_->texture();
    return {t->width(), t->height(), 4, t->pixels().data()};
}

void Image::CopyFrom(const Component& original, const CopyMap& map) {
    Graphic::CopyFrom(original, map);
    CopyMembers(*this, original, &Image::sprite_, &Image::type_, &Image::fillAmount_, &Image::fillMethod_,
                &Image::fillOrigin_, &Image::fillClockwise_, &Image::fillCenter_, &Image::preserveAspect_);
}

namespace {

struct UVRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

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
        const float grow = std::sqrt(count / kMaxTiles);
        tw *= grow;
        th *= grow;
    }
    for (float y = y0; y < y1; y += th) {
        const float ty = std::min(y + th, y1), fv = (ty - y) / th;
        for (float x = x0; x < x1; x += tw) {
            const float tx = std::min(x + tw, x1), fu = (tx - x) / tw;
            AddQuad(vh, x, y, tx, ty, uv.u0, uv.v0, Lerp(uv.u0, uv.u1, fu), Lerp(uv.v0, uv.v1, fv), c);
        }
    }
}

// The rectangle narrowed on one axis to the sprite's aspect, the spare room shared out by the pivot.
Rect FitAspect(Rect r, const Sprite& s, Vector2 pivot) {
    float aspect = s.rect().width / s.rect().height;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else if (r.height > 0) {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

// The cuts of a nine-patch: x and y in UI units, u and v in texture coordinates.
struct NinePatch {
    float xs[4], ys[4], us[4], vs[4];
};

// Borders in UI units (a sprite of 100 pixels per unit maps one pixel to one unit), shrunk evenly
// when the rectangle is smaller than both borders together.
NinePatch BorderCuts(Rect r, UVRect uv, const Sprite& s, Vector4 b) {
    const float k = 100.0f / s.pixelsPerUnit();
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
    const float tw = static_cast<float>(s.texture()->width()), th = static_cast<float>(s.texture()->height());
    return {{r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()},
            {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()},
            {uv.u0, uv.u0 + b.x / tw, uv.u1 - b.z / tw, uv.u1},
            {uv.v0, uv.v0 + b.y / th, uv.v1 - b.w / th, uv.v1}};
}

void AddSliced(MeshBuilder& vh, const Image& image, Rect r, UVRect uv, Color32 c) {
    const Sprite& s = *image.sprite();
    const NinePatch p = BorderCuts(r, uv, s, s.border());
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (x == 1 && y == 1 && !image.fillCenter()) continue;
            if (p.xs[x + 1] <= p.xs[x] || p.ys[y + 1] <= p.ys[y]) continue;
            AddQuad(vh, p.xs[x], p.ys[y], p.xs[x + 1], p.ys[y + 1], p.us[x], p.vs[y], p.us[x + 1], p.vs[y + 1], c);
        }
}

// Tiles at the sprite's size in UI units; with a border the corners stay, the edges repeat along
// their length and the centre repeats both ways.
void AddTiled(MeshBuilder& vh, const Image& image, Rect r, UVRect uv, Color32 c) {
    const Sprite& s = *image.sprite();
    const float k = 100.0f / s.pixelsPerUnit();
    const Rect sr = s.rect();
    const Vector4 b = image.hasBorder() ? s.border() : Vector4{};
    const NinePatch p = BorderCuts(r, uv, s, b);
    const float innerW = (sr.width - b.x - b.z) * k, innerH = (sr.height - b.y - b.w) * k;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (x == 1 && y == 1 && !image.fillCenter() && image.hasBorder()) continue;
            const float stepX = x == 1 ? innerW : 0, stepY = y == 1 ? innerH : 0;
            if (x == 1 && stepX <= 0) continue;
            if (y == 1 && stepY <= 0) continue;
            AddTiles(vh, p.xs[x], p.ys[y], p.xs[x + 1], p.ys[y + 1], stepX, stepY,
                     {p.us[x], p.vs[y], p.us[x + 1], p.vs[y + 1]}, c);
        }
}

// Horizontal and vertical fills: one quad cut at the fill amount, from the origin's side.
void AddLinearFill(MeshBuilder& vh, const Image& image, Rect r, UVRect uv, Color32 c) {
    const float amount = image.fillAmount();
    const bool fromFarSide = image.fillOrigin() == 1;
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    float u0 = uv.u0, u1 = uv.u1, v0 = uv.v0, v1 = uv.v1;
    if (image.fillMethod() == Image::FillMethod::Horizontal) {
        float cut = Lerp(x0, x1, amount), ucut = Lerp(u0, u1, amount);
        if (fromFarSide) {
            x0 = Lerp(x1, x0, amount);
            u0 = Lerp(u1, u0, amount);
        } else {
            x1 = cut;
            u1 = ucut;
        }
    } else {
        float cut = Lerp(y0, y1, amount), vcut = Lerp(v0, v1, amount);
        if (fromFarSide) {
            y0 = Lerp(y1, y0, amount);
            v0 = Lerp(v1, v0, amount);
        } else {
            y1 = cut;
            v1 = vcut;
        }
    }
    AddQuad(vh, x0, y0, x1, y1, u0, v0, u1, v1, c);
}

// Radial fills: a fan from the centre over the rectangle's outline between the start and end angles.
void AddRadialFill(MeshBuilder& vh, const Image& image, Rect r, UVRect uv, Color32 c) {
    constexpr float kPi = 3.14159265358979f;
    const bool clockwise = image.fillClockwise();
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2, low = 0, range = 360;
    int o = ((image.fillOrigin() % 4) + 4) % 4;
    if (image.fillMethod() == Image::FillMethod::Radial90) {
        const float corners[4][3] = {{0, 0, 0}, {0, 1, -90}, {1, 1, 180}, {1, 0, 90}};  // BL, TL, TR, BR
        cx = r.x + corners[o][0] * r.width;
        cy = r.y + corners[o][1] * r.height;
        low = corners[o][2];
        range = 90;
    } else if (image.fillMethod() == Image::FillMethod::Radial180) {
        const float edges[4][3] = {{0.5f, 0, 0}, {0, 0.5f, -90}, {0.5f, 1, 180}, {1, 0.5f, 90}};  // B, L, T, R
        cx = r.x + edges[o][0] * r.width;
        cy = r.y + edges[o][1] * r.height;
        low = edges[o][2];
        range = 180;
    } else {
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        low = starts[o] - (clockwise ? 360 : 0);
        range = 360;
    }
    float sweep = range * image.fillAmount();
    // Clockwise runs from the high end of the range down.
    float a0 = clockwise ? low + range - sweep : low;
    float a1 = a0 + sweep;
    auto rayHit = [&](float deg) {
        float a = deg * kPi / 180, dx = std::cos(a), dy = std::sin(a);
        float t = 1e30f;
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
        float a = std::atan2(p.y - cy, p.x - cx) * 180 / kPi;
        if (std::abs(p.x - cx) < 1e-4f && std::abs(p.y - cy) < 1e-4f) continue;
        while (a < a0) a += 360;
        while (a - 360 >= a0) a -= 360;
        if (a > a0 && a < a1) outline.push_back({a, p});
    }
    outline.push_back({a1, rayHit(a1)});
    std::sort(outline.begin(), outline.end(), [](auto& x, auto& y) { return x.first < y.first; });
    auto uvAt = [&](Vector2 p) {
        float tx = r.width > 0 ? (p.x - r.x) / r.width : 0, ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
        return Vector2{Lerp(uv.u0, uv.u1, tx), Lerp(uv.v0, uv.v1, ty)};
    };
    Vector2 centre{cx, cy};
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        Vector2 p = outline[i].second, q = outline[i + 1].second;
        int start = vh.currentVertCount();
        vh.AddVert({centre.x, centre.y}, c, uvAt(centre));
        vh.AddVert({p.x, p.y}, c, uvAt(p));
        vh.AddVert({q.x, q.y}, c, uvAt(q));
        vh.AddTriangle(start, start + 1, start + 2);
    }
}

}  // namespace

void Image::OnPopulateMesh(MeshBuilder& vh) {
    vh.Clear();
    Rect r = MeshRect();
    Color32 c = Color32::FromColor(color());
    UVRect uv = OuterUV(sprite_.get());
    const bool sized = sprite_ && sprite_->rect().width > 0 && sprite_->rect().height > 0;
    if (preserveAspect_ && sized) {
        RectTransform* rt = rectTransform();
        r = FitAspect(r, *sprite_, rt ? rt->pivot() : Vector2{0.5f, 0.5f});
    }
    if (type_ == Type::Sliced && hasBorder()) return AddSliced(vh, *this, r, uv, c);
    if (type_ == Type::Tiled && sized && sprite_->texture()) return AddTiled(vh, *this, r, uv, c);
    if (type_ != Type::Filled) return AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.u0, uv.v0, uv.u1, uv.v1, c);
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical)
        AddLinearFill(vh, *this, r, uv, c);
    else
        AddRadialFill(vh, *this, r, uv, c);
}

}  // namespace vanto::ui
