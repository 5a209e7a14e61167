// Colliders and the box collider.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Rigidbody2D.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;

void BindCollider2D(Registry& reg) {
    // Binding the base class lets scripts look up a collider without knowing its shape: a search
    // for Collider2D also matches a BoxCollider2D, because lookups accept derived classes.
    reg.Class<Collider2D, Behaviour>("VantoEngine.Collider2D")
        .Property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
        .Property("offset", &Collider2D::offset, &Collider2D::set_offset)
        .Property("density", &Collider2D::density, &Collider2D::set_density)
        .Property("attachedRigidbody", &Collider2D::attachedRigidbody)
        .Method("OverlapPoint", &Collider2D::OverlapPoint, {"point"});
    // Collider2D must already be bound here, as it is this class's base.
    reg.Class<BoxCollider2D, Collider2D>("VantoEngine.BoxCollider2D")
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);
    // The factory is for the concrete box; the base gets none in this function.
    AddComponentFactory<BoxCollider2D>();
}

}  // namespace vanto::scriptengine
