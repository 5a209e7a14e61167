/*
 * Registers the outline effect as a mesh effect whose four settings scripts can reach, then its
 * component factory. ModifyMesh is left out of the script members.
 */
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/CircleOutline.h"

namespace zelua::ui {

using vanto::scriptengine::AddComponentFactory;

void BindCircleOutline(vanto::script::Registry& reg) {
    reg.Class<CircleOutline, vanto::ui::BaseMeshEffect>("CircleOutline")
        .Field("effectColor", &CircleOutline::effectColor)
        .Field("effectDistance", &CircleOutline::effectDistance)
        .Field("circleCount", &CircleOutline::circleCount)
        .Field("useGraphicAlpha", &CircleOutline::useGraphicAlpha);
    // A separate step from the class entry above, keyed by the C++ type.
    AddComponentFactory<CircleOutline>();
}

}  // namespace zelua::ui
