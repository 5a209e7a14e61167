#pragma once
// UI meshes: vertices with colour and texture coordinates, the builder graphics fill when their mesh is
// built, and the texture view a renderer samples.
#include <cstdint>
#include <span>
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

// What a graphic's mesh is built into: vertices and triangles.
class MeshBuilder {
  public:
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv) { verts_.push_back({position, color, uv}); }
    void AddTriangle(int a, int b, int c);
    // Four corners in order; triangles (0, 1, 2) and (2, 3, 0).
    void AddVertexQuad(std::span<const UIVertex> quad);
    void ReadVertex(UIVertex& v, int i) const { v = verts_.at(i); }
    void SetVertex(const UIVertex& v, int i) { verts_.at(i) = v; }
    // The mesh as a triangle list: three vertices per triangle, in index order.
    void GetTriangleList(std::vector<UIVertex>& stream) const;
    // Appends a triangle list (three vertices per triangle).
    void AddTriangleList(std::span<const UIVertex> stream);
    void FillMesh(Mesh& mesh) const {
        mesh.vertices = verts_;
        mesh.indices = indices_;
    }
    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }

  private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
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
