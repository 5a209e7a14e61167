#include "vanto/render/UIRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "vanto/core/Application.h"
#include "vanto/ui/Canvas.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/GroupFade.h"
#include "vanto/ui/Mask.h"
#include "vanto/ui/FontLibrary.h"
#include "vanto/ui/UIDrawOrder.h"

namespace vanto::render {

namespace {

using ui::Color32;
using ui::StencilState;
using ui::TextureView;

struct Rgba {
    float r, g, b, a;
};

// i / 255 for every byte, the values the conversions below would compute.
// Whole pixels are written as 32-bit words holding r, g, b, a in memory order.
static_assert(std::endian::native == std::endian::little);

struct UnitTable {
    float v[256];
    constexpr UnitTable() : v{} {
        for (int i = 0; i < 256; ++i) v[i] = i / 255.0f;
    }
};
constexpr UnitTable kUnit;

// floor() for the texel lookup, without a library call; values beyond int's range end up at INT_MIN
// as the plain conversion leaves them, and are clamped away by the caller.
inline int FloorToInt(float f) {
    if (!(f > -2147483648.0f && f < 2147483648.0f)) return std::numeric_limits<int>::min();
    int i = static_cast<int>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
}

Rgba Sample(const TextureView& t, float u, float v) {
    if (t.empty()) return {1, 1, 1, 1};
    int x = FloorToInt(u * t.width);
    int y = FloorToInt((1 - v) * t.height);
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    const uint8_t* p = t.data + (static_cast<size_t>(y) * t.width + x) * t.channels;
    if (t.channels == 1) return {1, 1, 1, kUnit.v[p[0]]};
    return {kUnit.v[p[0]], kUnit.v[p[1]], kUnit.v[p[2]], kUnit.v[p[3]]};
}

// std::lround of a value already clamped to [0, 255]: in double, adding one half is exact, so the
// truncation rounds halves away from zero as lround does.
inline uint8_t RoundByte(float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

bool StencilPasses(const StencilState& s, uint8_t value) {
    if (!s.stencilTest) return true;
    int ref = s.ref & s.readMask, buf = value & s.readMask;
    switch (s.compare) {
        case ui::CompareFunction::Never: return false;
        case ui::CompareFunction::Less: return ref < buf;
        case ui::CompareFunction::Equal: return ref == buf;
        case ui::CompareFunction::LessEqual: return ref <= buf;
        case ui::CompareFunction::Greater: return ref > buf;
        case ui::CompareFunction::NotEqual: return ref != buf;
        case ui::CompareFunction::GreaterEqual: return ref >= buf;
        default: return true;
    }
}

uint8_t StencilApply(const StencilState& s, uint8_t value) {
    int v = value;
    switch (s.op) {
        case ui::StencilOperation::Keep: return value;
        case ui::StencilOperation::Zero: v = 0; break;
        case ui::StencilOperation::Replace: v = s.ref; break;
        case ui::StencilOperation::IncrementSaturate: v = std::min(255, v + 1); break;
        case ui::StencilOperation::DecrementSaturate: v = std::max(0, v - 1); break;
        case ui::StencilOperation::Invert: v = ~v & 255; break;
        case ui::StencilOperation::IncrementWrap: v = (v + 1) & 255; break;
        case ui::StencilOperation::DecrementWrap: v = (v - 1) & 255; break;
    }
    return static_cast<uint8_t>((value & ~s.writeMask) | (v & s.writeMask));
}

struct ScreenVertex {
    float x, y;  // frame pixels, y down
    Rgba color;
    float u, v;
};

// One edge function of a triangle, e(x, y) = (q.x - p.x)(y - p.y) - (q.y - p.y)(x - p.x), split so
// that a row's part is computed once; the per-pixel value is bit for bit the whole expression's.
struct Edge {
    float px, py, dx, dy;
    bool topLeft;
    float row = 0;
    void StartRow(float y) { row = dx * (y - py); }
    float At(float x) const { return row - dy * (x - px); }
};

// A pixel is inside an edge when its barycentric weight e / area is positive, or zero on a top or
// left edge (so neighbouring triangles of a quad cover each pixel once). Along a row e is monotonic
// in x (each step of it rounds monotonically), so the inside pixels of a row form one span.
struct Coverage {
    bool positive;  // area > 0
    bool Inside(const Edge& e, int x) const {
        const float v = e.At(x + 0.5f);
        return (positive ? v > 0 : v < 0) || (v == 0 && e.topLeft);
    }
    // Narrows [lo, hi] to the pixels of the row inside `e`; false when none are.
    bool Clip(const Edge& e, int& lo, int& hi) const {
        const bool first = Inside(e, lo), last = Inside(e, hi);
        if (first && last) return true;
        if (!first && !last) return false;
        int a = lo, b = hi;  // Inside(a) != Inside(b)
        while (b - a > 1) {
            const int m = a + (b - a) / 2;
            (Inside(e, m) == first ? a : b) = m;
        }
        if (first)
            hi = a;
        else
            lo = b;
        return true;
    }
};

// The frame pixels a triangle's bounding box covers; empty when x0 > x1 or y0 > y1.
struct PixelBox {
    int x0, x1, y0, y1;
};

PixelBox BoxOf(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int w, int h) {
    return {std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x})))),
            std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x})))),
            std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y})))),
            std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))))};
}

// The edge from p to q, opposite the third vertex, with its top-left rule for the triangle's winding.
Edge EdgeOf(const ScreenVertex& p, const ScreenVertex& q, float area) {
    float dx = q.x - p.x, dy = q.y - p.y;
    if (area < 0) {
        dx = -dx;
        dy = -dy;
    }
    return Edge{p.x, p.y, q.x - p.x, q.y - p.y, (dy == 0 && dx > 0) || dy < 0};
}

// An opaque untextured triangle of one colour blends to exactly that colour when its weights are
// accurate: their error is a few ulps of the edge terms' size against the area, so a triangle whose
// terms stay within a hundred times its area moves no channel by near half a step. Slivers take the
// per-pixel path.
bool SolidIsExact(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const Edge (&edges)[3],
                  float area) {
    const float extent = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}) + std::max({a.y, b.y, c.y}) -
                         std::min({a.y, b.y, c.y}) + 2;
    for (const Edge& e : edges)
        if ((std::abs(e.dx) + std::abs(e.dy)) * extent > 100 * std::abs(area)) return false;
    return true;
}

uint32_t PackPixel(Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// One pixel of a shaded triangle at barycentric weights w0..w2: the texture times the vertex colours,
// through the stencil, blended over the frame pixel `d`.
inline void ShadePixel(uint8_t* d, uint8_t& sv, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                       float w0, float w1, float w2, const TextureView& tex, const StencilState& st) {
    const bool stencilTest = st.stencilTest, stencilWrite = st.stencilTest && st.op != ui::StencilOperation::Keep;
    Rgba s{1, 1, 1, 1};
    if (!tex.empty()) {
        float u = a.u * w0 + b.u * w1 + c.u * w2, v = a.v * w0 + b.v * w1 + c.v * w2;
        s = Sample(tex, u, v);
    }
    Rgba col{s.r * (a.color.r * w0 + b.color.r * w1 + c.color.r * w2),
             s.g * (a.color.g * w0 + b.color.g * w1 + c.color.g * w2),
             s.b * (a.color.b * w0 + b.color.b * w1 + c.color.b * w2),
             s.a * (a.color.a * w0 + b.color.a * w1 + c.color.a * w2)};
    if (stencilTest && !StencilPasses(st, sv)) return;
    // A mask's shape is where it is not fully transparent.
    if (stencilWrite) {
        if (col.a <= 0.001f) return;
        sv = StencilApply(st, sv);
    }
    if (!st.colorWrite || col.a <= 0) return;
    float ia = 1 - col.a;
    auto mix = [&](int k, float src) {
        float out = std::clamp(src, 0.0f, 1.0f) * col.a * 255 + d[k] * ia;
        d[k] = RoundByte(std::clamp(out, 0.0f, 255.0f));
    };
    mix(0, col.r);
    mix(1, col.g);
    mix(2, col.b);
    float outA = col.a * 255 + d[3] * ia;
    d[3] = RoundByte(std::clamp(outA, 0.0f, 255.0f));
}

void Rasterise(UIRenderer::Target& t, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
               const TextureView& tex, const StencilState& st, const Color32* solid) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-8f) return;
    const int w = t.frame->width;
    const PixelBox box = BoxOf(a, b, c, w, t.frame->height);
    if (box.x0 > box.x1 || box.y0 > box.y1) return;
    Edge edges[3] = {EdgeOf(b, c, area), EdgeOf(c, a, area), EdgeOf(a, b, area)};
    Edge &e0 = edges[0], &e1 = edges[1], &e2 = edges[2];
    const Coverage cover{area > 0};
    const bool stencilTest = st.stencilTest, stencilWrite = st.stencilTest && st.op != ui::StencilOperation::Keep;
    if (solid && !SolidIsExact(a, b, c, edges, area)) solid = nullptr;
    const uint32_t solidPixel = solid ? PackPixel(*solid) : 0;
    uint8_t* const pixels = t.frame->rgba.data();
    uint8_t* const stencil = t.stencil->data();
    for (int y = box.y0; y <= box.y1; ++y) {
        const float py = y + 0.5f;
        e0.StartRow(py);
        e1.StartRow(py);
        e2.StartRow(py);
        int lo = box.x0, hi = box.x1;
        if (!cover.Clip(e0, lo, hi) || !cover.Clip(e1, lo, hi) || !cover.Clip(e2, lo, hi)) continue;
        const size_t rowStart = static_cast<size_t>(y) * w;
        if (solid && !stencilTest) {
            if (!st.colorWrite) continue;
            uint32_t* out = reinterpret_cast<uint32_t*>(pixels) + rowStart;
            std::fill(out + lo, out + hi + 1, solidPixel);
            continue;
        }
        for (int x = lo; x <= hi; ++x) {
            const size_t idx = rowStart + x;
            uint8_t& sv = stencil[idx];
            if (solid) {
                if (!StencilPasses(st, sv)) continue;
                if (stencilWrite) sv = StencilApply(st, sv);
                if (st.colorWrite) std::memcpy(pixels + idx * 4, &solidPixel, 4);
                continue;
            }
            const float px = x + 0.5f;
            ShadePixel(pixels + idx * 4, sv, a, b, c, e0.At(px) / area, e1.At(px) / area, e2.At(px) / area, tex, st);
        }
    }
}

// dynamic_cast<T*>(p), its answer remembered per most-derived type (the offset from a `From` to its
// `T` part is fixed for a type): the walk below runs every frame a window shows, and the casts were
// most of its cost.
template <class T, class From>
T* CachedCast(From* p) {
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
        bool is;
    };
    static thread_local std::vector<Entry> known;
    const std::type_info* type = &typeid(*p);
    for (const Entry& e : known)
        if (e.type == type) return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(p) + e.offset) : nullptr;
    T* t = dynamic_cast<T*>(p);
    known.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : 0, t != nullptr});
    return t;
}

// Visits every graphic that a frame draws, in draw order, with the stencil state it is drawn with.
template <class Visit>
struct Walker {
    Visit& visit;

    void VisitGraphic(ui::Graphic* g, const StencilState& base, float alpha) {
        StencilState st = base;
        if (auto* mod = CachedCast<ui::IStencilModifier>(g)) st = mod->GetModifiedStencil(base);
        visit(g, st, alpha);
    }

    // `alpha` is the product of the group fades above `t`.
    void Walk(Transform* t, int depth, float alpha = 1) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf() || go->IsPendingDestroy()) return;
        ui::Mask* mask = nullptr;
        std::vector<ui::Graphic*> graphics;
        for (Component* c : go->components()) {
            if (auto* m = CachedCast<ui::Mask>(c); m && m->MaskEnabled()) mask = m;
            if (auto* g = CachedCast<ui::Graphic>(c)) graphics.push_back(g);
            if (auto* f = CachedCast<ui::GroupFade>(c); f && f->isActiveAndEnabled()) alpha *= f->alpha();
        }
        // A fully faded branch draws nothing, its masks included.
        if (alpha <= 0) return;
        if (mask) {
            StencilState write = StencilState::MaskWrite(depth);
            write.colorWrite = mask->showMaskGraphic();
            for (ui::Graphic* g : graphics)
                if (g->isActiveAndEnabled()) VisitGraphic(g, write, alpha);
            for (Transform* child : t->children()) Walk(child, depth + 1, alpha);
            for (ui::Graphic* g : graphics)
                if (g->isActiveAndEnabled()) VisitGraphic(g, StencilState::MaskClear(depth), alpha);
            return;
        }
        for (ui::Graphic* g : graphics)
            if (g->isActiveAndEnabled()) VisitGraphic(g, StencilState::Masked(depth), alpha);
        for (Transform* child : t->children()) Walk(child, depth, alpha);
    }
};

struct Hasher {
    uint64_t h = 1469598103934665603ull;
    template <class T>
    void Add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

void UIRenderer::DrawMesh(Target& target, const ui::Mesh& mesh, const TextureView& texture,
                          const StencilState& stencil, Vector3 origin, Vector3 scale, float alpha) {
    const float h = static_cast<float>(target.frame->height);
    const float alphaScale = alpha / 255.0f;
    auto toScreen = [&](const ui::UIVertex& v) {
        float x = origin.x + v.position.x * scale.x, y = origin.y + v.position.y * scale.y;
        return ScreenVertex{x, h - y, {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a * alphaScale},
                            v.uv0.x, v.uv0.y};
    };
    const auto& vs = mesh.vertices;
    const bool untextured = texture.empty() && alpha >= 1;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        int n = static_cast<int>(vs.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        const ui::Color32 ca = vs[a].color;
        const bool solid = untextured && ca.a == 255 && ca == vs[b].color && ca == vs[c].color;
        Rasterise(target, toScreen(vs[a]), toScreen(vs[b]), toScreen(vs[c]), texture, stencil, solid ? &ca : nullptr);
    }
}

PixelImage UIRenderer::RenderFrame(int width, int height, Color32 clear) {
    PixelImage frame;
    RenderFrameInto(frame, width, height, clear);
    return frame;
}

void UIRenderer::RenderFrameInto(PixelImage& frame, int width, int height, Color32 clear) {
    frame.width = std::max(0, width);
    frame.height = std::max(0, height);
    const size_t count = static_cast<size_t>(frame.width) * frame.height;
    frame.rgba.resize(count * 4);
    std::fill_n(reinterpret_cast<uint32_t*>(frame.rgba.data()), count, PackPixel(clear));
    ui::Canvas::ForceUpdateCanvases();
    static thread_local std::vector<uint8_t> stencil;
    stencil.assign(count, 0);
    bool stencilWritten = false;
    for (ui::Canvas* canvas : ui::RootCanvasesInOrder()) {
        // Each canvas starts with a clear stencil, as each is drawn on its own.
        if (stencilWritten) std::fill(stencil.begin(), stencil.end(), uint8_t(0));
        stencilWritten = false;
        Target target{&frame, &stencil};
        auto draw = [&](ui::Graphic* g, const StencilState& st, float alpha) {
            if (st.stencilTest && st.op != ui::StencilOperation::Keep) stencilWritten = true;
            Transform* t = g->transform();
            DrawMesh(target, g->mesh(), g->mainTexture(), st, ui::RectGeometry::WorldPosition(t),
                     t->lossyScale(), alpha);
        };
        Walker<decltype(draw)>{draw}.Walk(canvas->transform(), 0);
    }
}

uint64_t UIRenderer::SceneSignature(int width, int height) {
    ui::Canvas::ForceUpdateCanvases();
    Hasher hash;
    hash.Add(width);
    hash.Add(height);
    hash.Add(ui::FontLibrary::AtlasGeneration());
    auto visit = [&](ui::Graphic* g, const StencilState& st, float alpha) {
        Transform* t = g->transform();
        hash.Add(g->GetInstanceID());
        hash.Add(alpha);
        hash.Add(g->rebuildCount());
        hash.Add(ui::RectGeometry::WorldPosition(t));
        hash.Add(t->lossyScale());
        hash.Add(st.stencilTest);
        hash.Add(st.ref);
        hash.Add(st.compare);
        hash.Add(st.op);
        hash.Add(st.readMask);
        hash.Add(st.writeMask);
        hash.Add(st.colorWrite);
        ui::TextureView tex = g->mainTexture();
        hash.Add(tex.data);
        hash.Add(tex.width);
        hash.Add(tex.height);
        hash.Add(tex.channels);
    };
    for (ui::Canvas* canvas : ui::RootCanvasesInOrder()) {
        hash.Add(canvas->GetInstanceID());
        Walker<decltype(visit)>{visit}.Walk(canvas->transform(), 0);
    }
    return hash.h;
}

PixelImage ReadScreen() {
    return UIRenderer::RenderFrame(Screen::width(), Screen::height());
}

}  // namespace vanto::render
