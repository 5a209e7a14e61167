/*
 * Registers the factories that build the two physics components from template fields. Values go
 * through the components' own setters, so a negative size or drag is clamped as it would be from
 * code.
 */
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Physics2D.h"
#include "vanto/physics/Rigidbody2D.h"

namespace vanto {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register("Rigidbody2D", [](GameObject& go, const TemplateFields& f, const TemplateContext&) {
        auto* rb = go.AddComponent<Rigidbody2D>();
        std::string type = f.GetString("bodyType", "Dynamic");
        // Text that is neither Static nor Kinematic, a misspelling included, gives Dynamic.
        rb->set_bodyType(type == "Static"      ? RigidbodyType2D::Static
                         : type == "Kinematic" ? RigidbodyType2D::Kinematic
                                               : RigidbodyType2D::Dynamic);
        // set_mass turns useAutoMass off, so it runs only when the field is there, and before
        // useAutoMass: mass 5 with useAutoMass true ends up automatic.
        if (f.Has("mass")) rb->set_mass(f.GetFloat("mass", 1));
        if (f.Has("useAutoMass")) rb->set_useAutoMass(f.GetBool("useAutoMass"));
        rb->set_drag(f.GetFloat("drag", 0));
        rb->set_angularDrag(f.GetFloat("angularDrag", 0.05f));
        rb->set_gravityScale(f.GetFloat("gravityScale", 1));
        rb->set_simulated(f.GetBool("simulated", true));
    });
    ComponentRegistry::Register("BoxCollider2D", [](GameObject& go, const TemplateFields& f, const TemplateContext&) {
        auto* c = go.AddComponent<BoxCollider2D>();
        c->set_size(f.GetVector2("size", {1, 1}));
        c->set_offset(f.GetVector2("offset", {0, 0}));
        c->set_isTrigger(f.GetBool("isTrigger", false));
        c->set_density(f.GetFloat("density", 1));
        c->set_enabled(f.GetBool("enabled", true));
    });
}

}  // namespace vanto
