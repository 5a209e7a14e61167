/*
 * Registers the base of the layout groups, with its padding and alignment, so that a class such as
 * GridLayout can name it and leave these members out. Padding can be set side by side or with one
 * SetPadding call. No component factory is registered for this base.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/LayoutGroup.h"

namespace vanto::scriptengine {

using script::Registry;

void BindLayoutGroup(Registry& reg) {
    using namespace vanto::ui;
    using G = LayoutGroup;
    reg.Class<G, Behaviour>("VantoEngine.UI.LayoutGroup")
        .Property("paddingLeft", &G::paddingLeft, &G::set_paddingLeft)
        .Property("paddingRight", &G::paddingRight, &G::set_paddingRight)
        .Property("paddingTop", &G::paddingTop, &G::set_paddingTop)
        .Property("paddingBottom", &G::paddingBottom, &G::set_paddingBottom)
        .Method("SetPadding", &G::SetPadding, {"left", "right", "top", "bottom"})
        .Property("alignment", &G::alignment, &G::set_alignment);
}

}  // namespace vanto::scriptengine
