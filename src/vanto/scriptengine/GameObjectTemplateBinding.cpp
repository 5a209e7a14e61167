/*
 * Makes object templates known to scripts as an asset type whose root name can be read but not
 * set.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindGameObjectTemplate(Registry& reg) {
    // Copied into the scene with VantoEngine.Object.Instantiate.
    reg.Class<GameObjectTemplate, Asset>("VantoEngine.GameObjectTemplate")
        .Property("rootName", &GameObjectTemplate::rootName);
}

}  // namespace vanto::scriptengine
