// Stack layouts and their two directions.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/HorizontalLayout.h"
#include "vanto/ui/StackLayout.h"
#include "vanto/ui/VerticalLayout.h"

namespace vanto::scriptengine {

using script::Registry;

// Registers the shared base first and the two directions after it, so StackLayout is in the
// registry when they name it as their base.
void BindStackLayout(Registry& reg) {
    using namespace vanto::ui;
    using G = LayoutGroup;
    using St = StackLayout;
    // The spacing and child sizing properties sit on the base, so both directions take them from
    // here.
    reg.Class<St, G>("VantoEngine.UI.StackLayout")
        .Property("spacing", &St::spacing, &St::set_spacing)
        .Property("controlChildWidth", &St::controlChildWidth, &St::set_controlChildWidth)
        .Property("controlChildHeight", &St::controlChildHeight, &St::set_controlChildHeight)
        .Property("expandChildWidth", &St::expandChildWidth, &St::set_expandChildWidth)
        .Property("expandChildHeight", &St::expandChildHeight, &St::set_expandChildHeight);
    reg.Class<VerticalLayout, St>("VantoEngine.UI.VerticalLayout");
    reg.Class<HorizontalLayout, St>("VantoEngine.UI.HorizontalLayout");
    // Factories are registered for the two directions and not for StackLayout, which serves here
    // as their common base.
    AddComponentFactory<VerticalLayout>();
    AddComponentFactory<HorizontalLayout>();
}

}  // namespace vanto::scriptengine
