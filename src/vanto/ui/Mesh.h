#pragma once
// UI meshes: vertices with colour and texture coordinates, and the texture view a renderer samples.
#include <cstdint>
#include <string_view>
#include <vector>

#include "vanto/core/Math.h"

namespace vanto::ui {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, rounded.
    static Color32 FromColor(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;
};

// A default vertex is all zero: at the origin, fully transparent, zero texture coordinates.
struct UIVertex {
    Vector3 position{};
    Color32 color{};
    Vector2 uv0{};
    static UIVertex simpleVert() { return {{}, {255, 255, 255, 255}, {}}; }
    bool operator==(const UIVertex&) const = default;
};

// Positions coincide when their squared distance is below 1e-10 (the engine's vector equality).
bool SamePosition(Vector3 a, Vector3 b);

struct Mesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;  // triangles
};

// Pixels a renderer samples: rows from the top, `channels` 4 (RGBA) or 1 (coverage of white).
// Texture coordinate v = 0 is the bottom row. No data means plain white.
struct TextureView {
    int width = 0;
    int height = 0;
    int channels = 4;
    const uint8_t* data = nullptr;
    bool empty() const { return !data || width <= 0 || height <= 0; }
};

// HTML-style colours: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the engine's colour names ("red",
// "blue", ...). False (and `out` untouched) for anything else.
bool TryParseHtmlString(std::string_view text, Color& out);

}  // namespace vanto::ui

// The builder was long declared here, and many files still include this for it.
#include "vanto/ui/MeshBuilder.h"
