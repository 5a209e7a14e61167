/*
 * Exposes Rigidbody2D to scripts as a component, together with the enum for its body type. The
 * enum goes in first, then the class, then the factory for the component.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/physics/Rigidbody2D.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;

void BindRigidbody2D(Registry& reg) {
    reg.Enum<RigidbodyType2D>("VantoEngine.RigidbodyType2D")
        .Value("Dynamic", RigidbodyType2D::Dynamic)
        .Value("Kinematic", RigidbodyType2D::Kinematic)
        .Value("Static", RigidbodyType2D::Static);
    using R = Rigidbody2D;
    // Both position and rotation have getters alone, so a script cannot place the body by
    // assigning them here; velocity, angularVelocity and AddForce are the bound ways to act on its
    // motion.
    reg.Class<R, Component>("VantoEngine.Rigidbody2D")
        .Property("bodyType", &R::bodyType, &R::set_bodyType)
        .Property("mass", &R::mass, &R::set_mass)
        .Property("useAutoMass", &R::useAutoMass, &R::set_useAutoMass)
        .Property("drag", &R::drag, &R::set_drag)
        .Property("angularDrag", &R::angularDrag, &R::set_angularDrag)
        .Property("gravityScale", &R::gravityScale, &R::set_gravityScale)
        .Property("simulated", &R::simulated, &R::set_simulated)
        .Property("velocity", &R::velocity, &R::set_velocity)
        .Property("angularVelocity", &R::angularVelocity, &R::set_angularVelocity)
        .Property("position", &R::position)
        .Property("rotation", &R::rotation)
        .Method("AddForce", &R::AddForce, {"force"})
        .Method("IsAwake", &R::IsAwake)
        .Method("WakeUp", &R::WakeUp)
        .Method("Sleep", &R::Sleep);

    // Takes no registry, so this registration is kept apart from what was added to reg above.
    AddComponentFactory<Rigidbody2D>();
}

}  // namespace vanto::scriptengine
