/*
 * Builds a polygon mesh around the centre of the element's rectangle, one side at a time: a
 * triangle per side when filled, a quad per side when outlined. DrawPolygon only stores a shape
 * and marks the vertices dirty; OnPopulateMesh reads the stored fields when the mesh is rebuilt.
 */
#include "zelua/ui/UIPolygon.h"

#include <algorithm>
#include <cmath>

namespace zelua::ui {

void UIPolygon::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    Graphic::CopyFrom(original, map);
    vanto::CopyMembers(*this, original, &UIPolygon::fill, &UIPolygon::thickness, &UIPolygon::sides,
                       &UIPolygon::rotation, &UIPolygon::VerticesDistances);
}

void UIPolygon::DrawPolygon(int nSides, std::vector<float> distances, float nRotation) {
    sides = nSides;
    VerticesDistances = std::move(distances);
    rotation = nRotation;
    SetVerticesDirty();
}

void UIPolygon::OnPopulateMesh(vanto::ui::MeshBuilder& vh) {
    vh.Clear();
    vanto::RectTransform* rt = rectTransform();
    if (!rt) return;
    const vanto::Rect r = rt->rect();
    // Fewer than 3 sides still draws a triangle; the field itself keeps its value.
    const int n = std::max(3, sides);
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const float radius = std::min(r.width, r.height) / 2;
    const vanto::ui::Color32 c = vanto::ui::Color32::FromColor(color());
    auto corner = [&](int i, float inset) {
        float d = i < static_cast<int>(VerticesDistances.size()) ? std::clamp(VerticesDistances[i], 0.0f, 1.0f) : 1.0f;
        // Starting at 90 puts corner 0 at the top, and subtracting goes clockwise: with 4 sides
        // and no rotation the angles are 90, 0, -90 and -180.
        float a = (90 - rotation - 360.0f * i / n) * 3.14159265358979f / 180;
        // The inset runs along the radius. Stopping at 0 keeps a large thickness from pushing the
        // inner corner out on the opposite side.
        float len = std::max(0.0f, radius * d - inset);
        return vanto::Vector2{cx + std::cos(a) * len, cy + std::sin(a) * len};
    };
    auto uv = [&](vanto::Vector2 p) {
        return vanto::Vector2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    };
    for (int i = 0; i < n; ++i) {
        // The modulo joins the last corner to corner 0, which closes the shape.
        vanto::Vector2 p0 = corner(i, 0), p1 = corner((i + 1) % n, 0);
        if (fill) {
            int s = vh.currentVertCount();
            vanto::Vector2 centre{cx, cy};
            vh.AddVert({centre.x, centre.y}, c, uv(centre));
            vh.AddVert({p0.x, p0.y}, c, uv(p0));
            vh.AddVert({p1.x, p1.y}, c, uv(p1));
            vh.AddTriangle(s, s + 1, s + 2);
        } else {
            vanto::Vector2 q0 = corner(i, thickness), q1 = corner((i + 1) % n, thickness);
            vanto::ui::UIVertex quad[4] = {{{q0.x, q0.y}, c, uv(q0)}, {{p0.x, p0.y}, c, uv(p0)},
                                           {{p1.x, p1.y}, c, uv(p1)}, {{q1.x, q1.y}, c, uv(q1)}};
            vh.AddVertexQuad(quad);
        }
    }
}

}  // namespace zelua::ui
