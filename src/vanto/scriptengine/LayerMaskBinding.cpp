/*
 * Offers scripts two static helpers for layer masks, which they hold as plain integers: one tests
 * a layer, the other builds a mask.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/physics/Physics2D.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindLayerMask(Registry& reg) {
    // A layer mask is its integer value (bit i: layer i).
    reg.Class<LayerMask>("VantoEngine.LayerMask")
        .StaticFunction("Contains", [](int mask, int layer) { return LayerMask(mask).Contains(layer); },
                        {"mask", "layer"})
        .StaticFunction("GetMask",
                        [](const std::vector<int>& layers) {
                            // Unsigned, so that layer 31 can be shifted into the top bit; the
                            // returned int is then negative.
                            unsigned v = 0;
                            // Layers outside 0 to 31 are skipped and duplicates change nothing:
                            // {0, 3, 3, 40} gives 1 + 8 = 9.
                            for (int l : layers)
                                if (l >= 0 && l < 32) v |= 1u << l;
                            return static_cast<int>(v);
                        },
                        {"layers"});
}

}  // namespace vanto::scriptengine
