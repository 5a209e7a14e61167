/*
 * Binds the shared base of mesh effects, giving scripts a read-only graphic and an activity test;
 * no component factory is registered alongside it.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/MeshEffect.h"

namespace vanto::scriptengine {

using script::Registry;

void BindBaseMeshEffect(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<BaseMeshEffect, Behaviour>("VantoEngine.UI.BaseMeshEffect")
        .Property("graphic", &BaseMeshEffect::graphic)
        .Method("IsActive", &BaseMeshEffect::IsActive);
}

}  // namespace vanto::scriptengine
