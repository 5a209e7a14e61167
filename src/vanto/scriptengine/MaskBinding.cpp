/*
 * Exposes the mask component to scripts, including a hit test for a point. Showing the mask's own
 * graphic can be switched, while the graphic itself is read-only. A component factory is
 * registered too.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/Mask.h"

namespace vanto::scriptengine {

using script::Registry;

void BindMask(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<Mask, Behaviour>("VantoEngine.UI.Mask")
        .Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::set_showMaskGraphic)
        .Property("graphic", &Mask::graphic)
        .Method("MaskEnabled", &Mask::MaskEnabled)
        .Method("IsHitAt", &Mask::IsHitAt, {"sp"});

    AddComponentFactory<Mask>();
}

}  // namespace vanto::scriptengine
