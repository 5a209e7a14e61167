/*
 * Exposes the group fade component to scripts, with its alpha and its two input switches as
 * read-write properties, and registers a component factory for it. Values reach the setters as the
 * script gave them.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/GroupFade.h"

namespace vanto::scriptengine {

using script::Registry;

void BindGroupFade(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<GroupFade, Behaviour>("VantoEngine.UI.GroupFade")
        .Property("alpha", &GroupFade::alpha, &GroupFade::set_alpha)
        .Property("interactable", &GroupFade::interactable, &GroupFade::set_interactable)
        .Property("blocksClicks", &GroupFade::blocksClicks, &GroupFade::set_blocksClicks);

    AddComponentFactory<GroupFade>();
}

}  // namespace vanto::scriptengine
