#pragma once
// A screw of the screw puzzle: it can come out only when no board of a higher layer covers it.
#include "vanto/core/Object.h"
#include "vanto/physics/Physics2D.h"
#include "zelua/ui/ENailType.h"

namespace zelua::ui {

class Nail : public vanto::Behaviour {
public:
    vanto::LayerMask m_CollisionLayer;  // the board layers that can cover this screw
    vanto::Handle<vanto::RectTransform> m_Rect;  // taken when the component starts
    float m_Radius = 0.1f;
    ENailType m_Type = ENailType::None;

    int GetNailType() const { return static_cast<int>(m_Type); }
    // True when a board on one of m_CollisionLayer's layers overlaps the circle of m_Radius around
    // the screw; that board's object name goes to the engine log as an error.
    bool CheckOverLap() const;

    // Template component "Nail": m_CollisionLayer (int), m_Radius, m_Type (int).
    static void RegisterTemplateFactory();

protected:
    void Start() override;
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<Nail>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override {
        Behaviour::CopyFrom(original, map);
        vanto::CopyMembers(*this, original, &Nail::m_CollisionLayer, &Nail::m_Radius, &Nail::m_Type);
    }
};

}  // namespace zelua::ui
