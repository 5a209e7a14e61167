/*
 * Adds the on/off switch to components: scripts may set enabled, but isActiveAndEnabled has no
 * setter and can only be read.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Behaviour.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindBehaviour(Registry& reg) {
    reg.Class<Behaviour, Component>("VantoEngine.Behaviour")
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

}  // namespace vanto::scriptengine
