/*
 * Exposes the grid layout and its fill mode to scripts, on top of the properties that LayoutGroup
 * brings. The settings go straight to the component's own getters and setters, so no range check
 * is added on this side.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/GridLayout.h"

namespace vanto::scriptengine {

using script::Registry;

void BindGridLayout(Registry& reg) {
    using namespace vanto::ui;
    using G = LayoutGroup;
    reg.Enum<GridLayout::Fill>("VantoEngine.UI.GridLayout.Fill")
        .Value("ToWidth", GridLayout::Fill::ToWidth)
        .Value("Columns", GridLayout::Fill::Columns)
        .Value("Rows", GridLayout::Fill::Rows);
    reg.Class<GridLayout, G>("VantoEngine.UI.GridLayout")
        .Property("cellSize", &GridLayout::cellSize, &GridLayout::set_cellSize)
        .Property("spacing", &GridLayout::spacing, &GridLayout::set_spacing)
        .Property("fill", &GridLayout::fill, &GridLayout::set_fill)
        .Property("count", &GridLayout::count, &GridLayout::set_count);

    // Registered separately from the class above: the class entry describes the members, the
    // factory is for creating the component.
    AddComponentFactory<GridLayout>();
}

}  // namespace vanto::scriptengine
