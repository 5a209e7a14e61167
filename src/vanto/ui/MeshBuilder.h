#pragma once
#include <span>
#include <vector>

#include "vanto/ui/Mesh.h"

namespace vanto::ui {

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

}  // namespace vanto::ui
