/*
 * Binds the button with its click event, then makes the class addable to scene objects by type.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/UIEventProxy.h"
#include "vanto/ui/Button.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindButton(Registry& reg) {
    using namespace vanto::ui;
    BindUIEvent<Button>(reg, "VantoEngine.UI.Button.ButtonClickedEvent");
    // The event type is registered just before this, so the proxy that onClick returns has a bound
    // class.
    reg.Class<Button, Selectable>("VantoEngine.UI.Button")
        .Property("onClick", [](Self<Button> b) { return ProxyOf(b.p, &Button::onClick); })
        .Method("Click", &Button::Click);

    AddComponentFactory<Button>();
}

}  // namespace vanto::scriptengine
