/*
 * Exposes the Physics2D statics to scripts: simulation settings, a step call, a transform sync and
 * overlap queries. No instance is involved, as each entry is a static property or function. The
 * overlap queries share one rule for the layer mask, which a script may leave out.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Physics2D.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindPhysics2D(Registry& reg) {
    // AllLayers has a getter and no setter, so a script can read the mask but not replace it here.
    reg.Class<Physics2D>("VantoEngine.Physics2D")
        .StaticProperty("AllLayers", [] { return Physics2D::AllLayers; })
        .StaticProperty("gravity", &Physics2D::gravity, &Physics2D::set_gravity)
        .StaticProperty("unitsPerMeter", &Physics2D::unitsPerMeter, &Physics2D::set_unitsPerMeter)
        .StaticProperty("autoSimulation", &Physics2D::autoSimulation, &Physics2D::set_autoSimulation)
        .StaticFunction("Simulate", &Physics2D::Simulate, {"step"})
        .StaticFunction("SyncTransforms", &Physics2D::SyncTransforms)
        .StaticFunction("OverlapCircleAll",
                        [](Vector2 p, float r, std::optional<int> mask) {
                            // An explicit mask of 0 is a present value and goes through as 0;
                            // AllLayers stands in just for a missing one.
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
                            // The mask is the second argument here, as a point has no radius.
                            return Physics2D::OverlapPointAll(p, mask.value_or(Physics2D::AllLayers));
                        },
                        {"point", "layerMask"});
}

}  // namespace vanto::scriptengine
