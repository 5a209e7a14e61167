/*
 * Exposes Slider to scripts as a Selectable, with its direction enum and its change event. Enum
 * and event type are registered first, then the class that uses them, then the component factory.
 * The event is handed out through a proxy, as the slider holds the event itself.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/ui/Slider.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindSlider(Registry& reg) {
    using namespace vanto::ui;
    reg.Enum<Slider::Direction>("VantoEngine.UI.Slider.Direction")
        .Value("LeftToRight", Slider::Direction::LeftToRight)
        .Value("RightToLeft", Slider::Direction::RightToLeft)
        .Value("BottomToTop", Slider::Direction::BottomToTop)
        .Value("TopToBottom", Slider::Direction::TopToBottom);
    // The payload is a single float, and has to agree with the type of Slider::onValueChanged.
    BindUIEvent<Slider, float>(reg, "VantoEngine.UI.Slider.SliderEvent");
    // Naming Selectable as the base gives scripts its interactable property on a slider. The
    // onValueChanged property has no setter, so a script works with the slider's own event and
    // cannot replace it.
    reg.Class<Slider, Selectable>("VantoEngine.UI.Slider")
        .Property("value", &Slider::value, &Slider::set_value)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify, {"input"})
        .Property("minValue", &Slider::minValue, &Slider::set_minValue)
        .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue)
        .Property("direction", &Slider::direction, &Slider::set_direction)
        .Property("fillRect", &Slider::fillRect, &Slider::set_fillRect)
        .Property("handleRect", &Slider::handleRect, &Slider::set_handleRect)
        .Property("onValueChanged", [](Self<Slider> s) { return ProxyOf(s.p, &Slider::onValueChanged); });

    AddComponentFactory<Slider>();
}

}  // namespace vanto::scriptengine
