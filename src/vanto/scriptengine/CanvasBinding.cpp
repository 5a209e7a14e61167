/*
 * Binds the canvas with its render mode, scale and sorting order, each readable and writable from
 * scripts, and makes it addable by type.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/Canvas.h"

namespace vanto::scriptengine {

using script::Registry;

void BindCanvas(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<RenderMode>("VantoEngine.RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    reg.Class<Canvas, Behaviour>("VantoEngine.Canvas")
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder);
    // Runs after the class binding because the factory is keyed by the class record that the
    // binding supplies.
    AddComponentFactory<Canvas>();
}

}  // namespace vanto::scriptengine
