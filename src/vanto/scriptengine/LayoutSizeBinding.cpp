/*
 * Exposes the component that carries an object's own layout sizes. Minimum, preferred and flexible
 * sizes are separate read-write properties for width and height, and excluded is a further switch
 * beside them. Values pass directly to the component's setters, and a component factory is
 * registered along with the class.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/LayoutSize.h"

namespace vanto::scriptengine {

using script::Registry;

void BindLayoutSize(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<LayoutSize, Behaviour>("VantoEngine.UI.LayoutSize")
        .Property("minWidth", &LayoutSize::minWidth, &LayoutSize::set_minWidth)
        .Property("minHeight", &LayoutSize::minHeight, &LayoutSize::set_minHeight)
        .Property("preferredWidth", &LayoutSize::preferredWidth, &LayoutSize::set_preferredWidth)
        .Property("preferredHeight", &LayoutSize::preferredHeight, &LayoutSize::set_preferredHeight)
        .Property("flexibleWidth", &LayoutSize::flexibleWidth, &LayoutSize::set_flexibleWidth)
        .Property("flexibleHeight", &LayoutSize::flexibleHeight, &LayoutSize::set_flexibleHeight)
        .Property("excluded", &LayoutSize::excluded, &LayoutSize::set_excluded);

    AddComponentFactory<LayoutSize>();
}

}  // namespace vanto::scriptengine
