// 2D physics under VantoEngine: bodies, box colliders, layer masks (as integers) and overlap queries.
#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Physics2D.h"
#include "vanto/physics/Rigidbody2D.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/EngineBindingParts.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

// Publishes the 2D physics API to scripts in one pass over the registry passed in. Layer masks
// cross as plain integers, so what GetMask builds can go straight into the layerMask argument of
// the overlap queries, which fall back to all layers when it is left out. Body and collider
// classes are registered with their engine base types, and the two concrete components also get a
// factory at the end.
void BindPhysics2D(Registry& reg) {
    // A layer mask is its integer value (bit i: layer i).
    reg.Class<LayerMask>("VantoEngine.LayerMask")
        .StaticFunction("Contains", [](int mask, int layer) { return LayerMask(mask).Contains(layer); },
                        {"mask", "layer"})
        .StaticFunction("GetMask",
                        [](const std::vector<int>& layers) {
                            // Built in an unsigned so that layer 31 can be shifted into the top
                            // bit. Layers {0, 3} give 1 | 8 = 9; a repeated layer changes nothing,
                            // and an empty list gives 0.
                            unsigned v = 0;
                            // The range test must come before the shift, since shifting a 32-bit
                            // value by a negative count or by 32 or more is undefined. Layers
                            // outside 0 to 31 are skipped without an error.
                            for (int l : layers)
                                if (l >= 0 && l < 32) v |= 1u << l;
                            // Scripts see the mask as a signed int, so a mask that includes layer
                            // 31 shows up as a negative number. The bits are unchanged.
                            return static_cast<int>(v);
                        },
                        {"layers"});

    reg.Class<Physics2D>("VantoEngine.Physics2D")
        .StaticProperty("AllLayers", [] { return Physics2D::AllLayers; })
        .StaticProperty("gravity", &Physics2D::gravity, &Physics2D::set_gravity)
        .StaticProperty("unitsPerMeter", &Physics2D::unitsPerMeter, &Physics2D::set_unitsPerMeter)
        .StaticProperty("autoSimulation", &Physics2D::autoSimulation, &Physics2D::set_autoSimulation)
        .StaticFunction("Simulate", &Physics2D::Simulate, {"step"})
        .StaticFunction("SyncTransforms", &Physics2D::SyncTransforms)
        .StaticFunction("OverlapCircleAll",
                        [](Vector2 p, float r, std::optional<int> mask) {
                            // Only an omitted mask becomes AllLayers; an explicit 0 is passed on
                            // as 0.
                            return Physics2D::OverlapCircleAll(p, r, mask.value_or(Physics2D::AllLayers));
                        },
                        {"point", "radius", "layerMask"})
        .StaticFunction("OverlapCircle",
                        [](Vector2 p, float r, std::optional<int> mask) {
                            return Physics2D::OverlapCircle(p, r, mask.value_or(Physics2D::AllLayers));
                        },
                        {"point", "radius", "layerMask"})
        .StaticFunction("OverlapPointAll",
                        [](Vector2 p, std::optional<int> mask) {
                            return Physics2D::OverlapPointAll(p, mask.value_or(Physics2D::AllLayers));
                        },
                        {"point", "layerMask"});

    reg.Enum<RigidbodyType2D>("VantoEngine.RigidbodyType2D")
        .Value("Dynamic", RigidbodyType2D::Dynamic)
        .Value("Kinematic", RigidbodyType2D::Kinematic)
        .Value("Static", RigidbodyType2D::Static);
    using R = Rigidbody2D;
    // position and rotation are registered with a getter only, while velocity and angularVelocity
    // also have setters.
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

    reg.Class<Collider2D, Behaviour>("VantoEngine.Collider2D")
        .Property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
        .Property("offset", &Collider2D::offset, &Collider2D::set_offset)
        .Property("density", &Collider2D::density, &Collider2D::set_density)
        .Property("attachedRigidbody", &Collider2D::attachedRigidbody)
        .Method("OverlapPoint", &Collider2D::OverlapPoint, {"point"});
    // Names Collider2D as its base, so only size needs registering here.
    reg.Class<BoxCollider2D, Collider2D>("VantoEngine.BoxCollider2D")
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);

    // Only the concrete types get a factory; Collider2D is registered as a class without one.
    // Another concrete component bound here would need its own call.
    AddComponentFactory<Rigidbody2D>();
    AddComponentFactory<BoxCollider2D>();
}

}  // namespace vanto::scriptengine
