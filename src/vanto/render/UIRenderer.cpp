#include "vanto/render/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include "vanto/core/Application.h"
#include "vanto/ui/EventSystem.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIDrawOrder.h"

namespace vanto::render {

namespace {

using ui::Color32;
using ui::StencilState;
using ui::TextureView;

struct Rgba {
    float r, g, b, a;
};

Rgba Sample(const TextureView& t, float u, float v) {
    if (t.empty()) return {1, 1, 1, 1};
    int x = static_cast<int>(std::floor(u * t.width));
    int y = static_cast<int>(std::floor((1 - v) * t.height));
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    const uint8_t* p = t.data + (static_cast<size_t>(y) * t.width + x) * t.channels;
    if (t.channels == 1) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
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

void Rasterise(UIRenderer::Target& t, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
               const TextureView& tex, const StencilState& st) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-8f) return;
    const int w = t.frame->width, h = t.frame->height;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    // Top-left fill rule, so neighbouring triangles of a quad cover each pixel once.
    auto edge = [](const ScreenVertex& p, const ScreenVertex& q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    auto isTopLeft = [area](const ScreenVertex& p, const ScreenVertex& q) {
        float dx = q.x - p.x, dy = q.y - p.y;
        if (area < 0) {
            dx = -dx;
            dy = -dy;
        }
        return (dy == 0 && dx > 0) || dy < 0;
    };
    const bool tl0 = isTopLeft(b, c), tl1 = isTopLeft(c, a), tl2 = isTopLeft(a, b);
    for (int y = y0; y <= y1; ++y) {
        float py = y + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f;
            float w0 = edge(b, c, px, py) / area, w1 = edge(c, a, px, py) / area, w2 = edge(a, b, px, py) / area;
            auto inside = [](float wv, bool topLeft) { return wv > 0 || (wv == 0 && topLeft); };
            if (!inside(w0, tl0) || !inside(w1, tl1) || !inside(w2, tl2)) continue;
            float u = a.u * w0 + b.u * w1 + c.u * w2, v = a.v * w0 + b.v * w1 + c.v * w2;
            Rgba s = Sample(tex, u, v);
            Rgba col{s.r * (a.color.r * w0 + b.color.r * w1 + c.color.r * w2),
                     s.g * (a.color.g * w0 + b.color.g * w1 + c.color.g * w2),
                     s.b * (a.color.b * w0 + b.color.b * w1 + c.color.b * w2),
                     s.a * (a.color.a * w0 + b.color.a * w1 + c.color.a * w2)};
            size_t idx = static_cast<size_t>(y) * w + x;
            uint8_t& sv = (*t.stencil)[idx];
            if (!StencilPasses(st, sv)) continue;
            // A mask's shape is where it is not fully transparent.
            if (st.stencilTest && st.op != ui::StencilOperation::Keep) {
                if (col.a <= 0.001f) continue;
                sv = StencilApply(st, sv);
            }
            if (!st.colorWrite || col.a <= 0) continue;
            uint8_t* d = t.frame->rgba.data() + idx * 4;
            float ia = 1 - col.a;
            auto mix = [&](int k, float src) {
                float out = std::clamp(src, 0.0f, 1.0f) * col.a * 255 + d[k] * ia;
                d[k] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0f, 255.0f)));
            };
            mix(0, col.r);
            mix(1, col.g);
            mix(2, col.b);
            float outA = col.a * 255 + d[3] * ia;
            d[3] = static_cast<uint8_t>(std::lround(std::clamp(outA, 0.0f, 255.0f)));
        }
    }
}

// Visits every graphic that a frame draws, in draw order, with the stencil state it is drawn with.
template <class Visit>
struct Walker {
    Visit& visit;

    void VisitGraphic(ui::Graphic* g, const StencilState& base) {
        StencilState st = base;
        if (auto* mod = dynamic_cast<ui::IMaterialModifier*>(g)) st = mod->GetModifiedStencil(base);
        visit(g, st);
    }

    void Walk(Transform* t, int depth) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf() || go->IsPendingDestroy()) return;
        ui::Mask* mask = nullptr;
        for (ui::Mask* m : go->GetComponents<ui::Mask>())
            if (m->MaskEnabled()) mask = m;
        auto graphics = go->GetComponents<ui::Graphic>();
        if (mask) {
            StencilState write = StencilState::MaskWrite(depth);
            write.colorWrite = mask->showMaskGraphic();
            for (ui::Graphic* g : graphics)
                if (g->isActiveAndEnabled()) VisitGraphic(g, write);
            for (Transform* child : t->children()) Walk(child, depth + 1);
            for (ui::Graphic* g : graphics)
                if (g->isActiveAndEnabled()) VisitGraphic(g, StencilState::MaskClear(depth));
            return;
        }
        for (ui::Graphic* g : graphics)
            if (g->isActiveAndEnabled()) VisitGraphic(g, StencilState::Masked(depth));
        for (Transform* child : t->children()) Walk(child, depth);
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
                          const StencilState& stencil, Vector3 origin, Vector3 scale) {
    const float h = static_cast<float>(target.frame->height);
    auto toScreen = [&](const ui::UIVertex& v) {
        float x = origin.x + v.position.x * scale.x, y = origin.y + v.position.y * scale.y;
        return ScreenVertex{x, h - y, {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f},
                            v.uv0.x, v.uv0.y};
    };
    const auto& vs = mesh.vertices;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        int n = static_cast<int>(vs.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Rasterise(target, toScreen(vs[a]), toScreen(vs[b]), toScreen(vs[c]), texture, stencil);
    }
}

PixelImage UIRenderer::RenderFrame(int width, int height, Color32 clear) {
    PixelImage frame;
    frame.width = std::max(0, width);
    frame.height = std::max(0, height);
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = clear.r;
        frame.rgba[i + 1] = clear.g;
        frame.rgba[i + 2] = clear.b;
        frame.rgba[i + 3] = clear.a;
    }
    ui::Canvas::ForceUpdateCanvases();
    std::vector<uint8_t> stencil;
    for (ui::Canvas* canvas : ui::RootCanvasesInOrder()) {
        // Each canvas starts with a clear stencil, as each is drawn on its own.
        stencil.assign(static_cast<size_t>(frame.width) * frame.height, 0);
        Target target{&frame, &stencil};
        auto draw = [&](ui::Graphic* g, const StencilState& st) {
            Transform* t = g->transform();
            DrawMesh(target, g->mesh(), g->mainTexture(), st, ui::RectTransformUtility::WorldPosition(t),
                     t->lossyScale());
        };
        Walker<decltype(draw)>{draw}.Walk(canvas->transform(), 0);
    }
    return frame;
}

uint64_t UIRenderer::SceneSignature(int width, int height) {
    ui::Canvas::ForceUpdateCanvases();
    Hasher hash;
    hash.Add(width);
    hash.Add(height);
    hash.Add(ui::FontLibrary::AtlasGeneration());
    auto visit = [&](ui::Graphic* g, const StencilState& st) {
        Transform* t = g->transform();
        hash.Add(g->GetInstanceID());
        hash.Add(g->rebuildCount());
        hash.Add(ui::RectTransformUtility::WorldPosition(t));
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
