/*
 * Exposes ScrollRect to scripts as a Behaviour, along with its movement type and its change event.
 * The enum and the event type are registered before the class whose properties use them, and the
 * component factory comes last. A script reaches the event through a proxy made from the native
 * object and the member that holds the event.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/ui/ScrollRect.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindScrollRect(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<ScrollRect::MovementType>("VantoEngine.UI.ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    // The payload type is Vector2, matching the two axes of the scroll position; it has to agree
    // with the type of ScrollRect::onValueChanged.
    BindUIEvent<ScrollRect, Vector2>(reg, "VantoEngine.UI.ScrollRect.ScrollRectEvent");
    using S = ScrollRect;
    // The dragging property has no setter. For onValueChanged the getter takes a Self that is not
    // const and builds the proxy from the object's pointer, and with no setter a script cannot
    // swap the event for another.
    reg.Class<S, Behaviour>("VantoEngine.UI.ScrollRect")
        .Property("content", &S::content, &S::set_content)
        .Property("viewport", &S::viewport, &S::set_viewport)
        .Property("horizontal", &S::horizontal, &S::set_horizontal)
        .Property("vertical", &S::vertical, &S::set_vertical)
        .Property("movementType", &S::movementType, &S::set_movementType)
        .Property("normalizedPosition", &S::normalizedPosition, &S::set_normalizedPosition)
        .Property("horizontalNormalizedPosition", &S::horizontalNormalizedPosition,
                  &S::set_horizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &S::verticalNormalizedPosition,
                  &S::set_verticalNormalizedPosition)
        .Property("dragging", &S::dragging)
        .Property("scrollSensitivity", &S::scrollSensitivity, &S::set_scrollSensitivity)
        .Property("elasticity", &S::elasticity, &S::set_elasticity)
        .Property("inertia", &S::inertia, &S::set_inertia)
        .Property("decelerationRate", &S::decelerationRate, &S::set_decelerationRate)
        .Property("velocity", &S::velocity, &S::set_velocity)
        .Method("StopMovement", &S::StopMovement)
        .Property("onValueChanged", [](Self<S> s) { return ProxyOf(s.p, &S::onValueChanged); });

    AddComponentFactory<ScrollRect>();
}

}  // namespace vanto::scriptengine
