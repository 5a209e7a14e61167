#pragma once
// A text outline: copies of every triangle drawn beneath the graphic, offset around a circle of
// `effectDistance` in `circleCount` directions, in `effectColor` (times the vertex alpha when
// `useGraphicAlpha`).
#include "vanto/ui/MeshEffect.h"

namespace zelua::ui {

class CircleOutline : public vanto::ui::BaseMeshEffect {
public:
    vanto::Color effectColor{0, 0, 0, 0.5f};
    vanto::Vector2 effectDistance{1, -1};
    int circleCount = 8;  // at least 1
    bool useGraphicAlpha = true;

    void ModifyMesh(vanto::ui::MeshBuilder& vh) override;

protected:
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<CircleOutline>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override;
};

}  // namespace zelua::ui
