/*
 * Finds whether a board covers a screw with a physics circle query followed by a layer test on
 * each board found, and registers the loader that fills a screw from template fields.
 */
#include "zelua/ui/Nail.h"

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Log.h"
#include "vanto/physics/Collider2D.h"
#include "zelua/ui/Wood.h"

namespace zelua::ui {

void Nail::Start() { m_Rect = gameObject()->rectTransform(); }

bool Nail::CheckOverLap() const {
    vanto::Vector3 p = transform()->position();
    for (vanto::Collider2D* c : vanto::Physics2D::OverlapCircleAll({p.x, p.y}, m_Radius, m_CollisionLayer)) {
        if (vanto::Object::IsNull(c) || vanto::Object::IsNull(c->gameObject())) continue;
        auto* wood = c->gameObject()->GetComponent<Wood>();
        if (!wood) continue;
        // m_Layer is read as a bit mask, so one shared bit is enough: 6 against a m_CollisionLayer
        // of 4 gives 4, a hit.
        if ((wood->m_Layer.value & m_CollisionLayer.value) != 0) {
            vanto::Debug::LogError(wood->gameObject()->name());
            return true;
        }
    }
    return false;
}

void Nail::RegisterTemplateFactory() {
    vanto::ComponentRegistry::Register(
        "Nail", [](vanto::GameObject& go, const vanto::TemplateFields& f, const vanto::TemplateContext&) {
            auto* n = go.AddComponent<Nail>();
            // Without this field the mask is 0, and CheckOverLap then returns false whatever lies
            // there.
            n->m_CollisionLayer = f.GetInt("m_CollisionLayer", 0);
            n->m_Radius = f.GetFloat("m_Radius", 0.1f);
            n->m_Type = static_cast<ENailType>(f.GetInt("m_Type", 0));
        });
}

}  // namespace zelua::ui
