/*
 * Exposes Selectable to scripts as a Behaviour that other controls, such as Slider, name as their
 * base.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/Selectable.h"

namespace vanto::scriptengine {

using script::Registry;

// No component factory is registered for Selectable here.
void BindSelectable(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<Selectable, Behaviour>("VantoEngine.UI.Selectable")
        .Property("interactable", &Selectable::interactable, &Selectable::set_interactable)
        .Method("IsInteractable", &Selectable::IsInteractable);
}

}  // namespace vanto::scriptengine
