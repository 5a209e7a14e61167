/*
 * Exposes screen and rectangle geometry of a RectTransform to scripts as static functions.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/RectGeometry.h"

namespace vanto::scriptengine {

using script::Registry;

void BindRectGeometry(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<RectGeometry>("VantoEngine.RectGeometry")
        .StaticFunction(
            "ScreenToLocalPoint",
            [](const RectTransform* rect, Vector2 screen, const Object* /*camera*/, Vector2& local) {
                // The camera keeps its place in the script signature but is ignored: nullptr is
                // passed whatever the script gives. The point comes back through the reference
                // local, beside the return value.
                return RectGeometry::ScreenToLocalPoint(rect, screen, nullptr, local);
            },
            {"rect", "screenPoint", "cam", "localPoint"})
        .StaticFunction("ContainsScreenPoint", &RectGeometry::ContainsScreenPoint, {"rect", "screenPoint"})
        .StaticFunction("ScreenRect", &RectGeometry::ScreenRect, {"rect"});
}

}  // namespace vanto::scriptengine
