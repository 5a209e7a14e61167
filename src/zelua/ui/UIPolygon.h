#pragma once
// A regular polygon image inscribed in its rectangle: `sides` corners starting at `rotation` degrees
// (0 is up, clockwise), each pushed out by its entry of `VerticesDistances` (0..1 of the radius, 1 when
// missing). Filled, or an outline `thickness` units wide.
#include <vector>

#include "vanto/ui/Graphic.h"

namespace zelua::ui {

class UIPolygon : public vanto::ui::Graphic {
public:
    bool fill = true;
    float thickness = 5;
    int sides = 3;  // at least 3
    float rotation = 0;
    std::vector<float> VerticesDistances;

    // Redraws with the given shape.
    void DrawPolygon(int nSides, std::vector<float> distances = {}, float nRotation = 0);

protected:
    void OnPopulateMesh(vanto::ui::MeshBuilder& vh) override;
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<UIPolygon>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;
};

}  // namespace zelua::ui
