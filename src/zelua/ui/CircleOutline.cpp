/*
 * Builds an outline by rewriting the mesh: ModifyMesh reads the triangles, emits a shifted and
 * recoloured copy for each direction, then appends the originals and replaces the builder's
 * content.
 */
#include "zelua/ui/CircleOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelua::ui {

void CircleOutline::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    BaseMeshEffect::CopyFrom(original, map);
    vanto::CopyMembers(*this, original, &CircleOutline::effectColor, &CircleOutline::effectDistance,
                       &CircleOutline::circleCount, &CircleOutline::useGraphicAlpha);
}

void CircleOutline::ModifyMesh(vanto::ui::MeshBuilder& vh) {
    if (!IsActive()) return;
    std::vector<vanto::ui::UIVertex> original;
    vh.GetTriangleList(original);
    const int count = std::max(1, circleCount);
    const float rx = std::abs(effectDistance.x), ry = std::abs(effectDistance.y);
    const vanto::ui::Color32 shade = vanto::ui::Color32::FromColor(effectColor);
    std::vector<vanto::ui::UIVertex> out;
    out.reserve(original.size() * (count + 1));
    for (int k = 0; k < count; ++k) {
        // With 8 directions, k = 1 is 45 degrees, which shifts by about 0.71 of each radius.
        float a = 2 * 3.14159265358979f * k / count;
        float dx = std::cos(a) * rx, dy = std::sin(a) * ry;
        for (auto v : original) {
            v.position.x += dx;
            v.position.y += dy;
            vanto::ui::Color32 c = shade;
            // Scales the outline's alpha by the vertex's, so a faded graphic fades its outline
            // too: 100 and 51 give 20.
            if (useGraphicAlpha) c.a = static_cast<uint8_t>(c.a * v.color.a / 255);
            v.color = c;
            out.push_back(v);
        }
    }
    // The originals go last so that they are drawn over the outline copies.
    out.insert(out.end(), original.begin(), original.end());
    vh.Clear();
    vh.AddTriangleList(out);
}

}  // namespace zelua::ui
