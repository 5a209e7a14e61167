/*
 * Registers the Graphic base type that other UI classes such as Image build on. Colour and raycast
 * target can be changed, while the rect transform and canvas are read-only because they are given
 * no setter.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/Graphic.h"

namespace vanto::scriptengine {

using script::Registry;

void BindGraphic(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<Graphic, Behaviour>("VantoEngine.UI.Graphic")
        .Property("color", &Graphic::color, &Graphic::set_color)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas);
}

}  // namespace vanto::scriptengine
