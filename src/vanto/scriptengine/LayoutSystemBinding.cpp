/*
 * Lets scripts trigger a layout rebuild and query the sizes a rect works out to. The three queries
 * differ just in the field they return: each calls SizesOf for the given rect and axis, so a
 * script reading all three runs that calculation three times.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/LayoutSystem.h"

namespace vanto::scriptengine {

using script::Registry;

void BindLayoutSystem(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<LayoutSystem>("VantoEngine.UI.LayoutSystem")
        .StaticFunction("Rebuild", &LayoutSystem::Rebuild)
        .StaticFunction("GetMinSize",
                        [](const RectTransform* rt, int axis) { return LayoutSystem::SizesOf(rt, axis).min; },
                        {"rect", "axis"})
        .StaticFunction(
            "GetPreferredSize",
            [](const RectTransform* rt, int axis) { return LayoutSystem::SizesOf(rt, axis).preferred; },
            {"rect", "axis"})
        .StaticFunction(
            "GetFlexibleSize",
            [](const RectTransform* rt, int axis) { return LayoutSystem::SizesOf(rt, axis).flexible; },
            {"rect", "axis"});
}

}  // namespace vanto::scriptengine
