/*
 * Collects vertices and the indices that join them into triangles, and converts to and from plain
 * triangle lists.
 */
#include "vanto/ui/MeshBuilder.h"

#include <stdexcept>

namespace vanto::ui {

void MeshBuilder::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void MeshBuilder::AddVertexQuad(std::span<const UIVertex> quad) {
    // Any other count is a caller's mistake, not a condition to handle.
    if (quad.size() != 4) throw std::invalid_argument("a quad has four vertices");
    // Taken before the vertices are appended: with 4 already present, the triangles are (4, 5, 6)
    // and (6, 7, 4).
    int start = currentVertCount();
    for (auto& v : quad) verts_.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void MeshBuilder::GetTriangleList(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // Shared vertices are repeated, and at() throws for an index that has no vertex.
    for (int i : indices_) stream.push_back(verts_.at(i));
}

void MeshBuilder::AddTriangleList(std::span<const UIVertex> stream) {
    int start = currentVertCount();
    for (auto& v : stream) verts_.push_back(v);
    // One or two leftover vertices get no triangle.
    for (size_t i = 0; i + 2 < stream.size(); i += 3) {
        int base = start + static_cast<int>(i);
        AddTriangle(base, base + 1, base + 2);
    }
}

}  // namespace vanto::ui
