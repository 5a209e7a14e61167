#pragma once
// A board of the screw puzzle: on its layer, under 2D physics once no screw holds it. Its object
// carries a UI rectangle, a BoxCollider2D and a Rigidbody2D.
#include <memory>

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Object.h"
#include "vanto/physics/Physics2D.h"

namespace zelua::ui {

class Wood : public vanto::Behaviour {
public:
    vanto::LayerMask m_Layer;  // the board's layer, normally one bit
    std::shared_ptr<vanto::GameObjectTemplate> m_NailPrefab;  // the screw to create

    // A screw from m_NailPrefab exactly where `transform` is, as its sibling, covered by every layer
    // above the board's. Throws for a missing transform or template, or a template without a Nail.
    vanto::GameObject* CreateNail(vanto::Transform* transform);

    // Template component "Wood": m_Layer (int), m_NailPrefab ({"$ref": template path}).
    static void RegisterTemplateFactory();

protected:
    void Start() override;
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<Wood>(); }
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override {
        Behaviour::CopyFrom(original, map);
        vanto::CopyMembers(*this, original, &Wood::m_Layer, &Wood::m_NailPrefab);
    }
};

}  // namespace zelua::ui
