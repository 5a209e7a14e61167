/*
 * Gives scripts the data of a pointer event, with the pointer's own state bound as fields and the
 * objects it concerns as properties that have a getter alone.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/ui/PointerEventData.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindPointerEventData(Registry& reg) {
    using namespace vanto::ui;
    using P = PointerEventData;
    // The empty constructor lets a script create an event itself. The pointerEnter, pointerPress,
    // rawPointerPress, pointerDrag and used entries have no setter, so a script can read them but
    // not assign them.
    reg.Class<P>("VantoEngine.EventSystems.PointerEventData")
        .Constructor<>()
        .Field("pointerId", &P::pointerId)
        .Field("position", &P::position)
        .Field("delta", &P::delta)
        .Field("pressPosition", &P::pressPosition)
        .Field("scrollDelta", &P::scrollDelta)
        .Field("dragging", &P::dragging)
        .Field("eligibleForClick", &P::eligibleForClick)
        .Field("clickCount", &P::clickCount)
        .Property("pointerEnter", [](Self<const P> p) { return p->pointerEnter; })
        .Property("pointerPress", [](Self<const P> p) { return p->pointerPress; })
        .Property("rawPointerPress", [](Self<const P> p) { return p->rawPointerPress; })
        .Property("pointerDrag", [](Self<const P> p) { return p->pointerDrag; })
        .Property("used", [](Self<const P> p) { return p->used; })
        .Method("Use", &P::Use);
}

}  // namespace vanto::scriptengine
