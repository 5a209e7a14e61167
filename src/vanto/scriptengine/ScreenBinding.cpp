/*
 * Exposes the screen's size, safe area and density to scripts as static values they can read.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Screen.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using script::Registry;

void BindScreen(Registry& reg) {
    // SetResolution accepts a fullscreen flag but drops it: SetResolution(800, 600, true) does the
    // same as SetResolution(800, 600).
    reg.Class<Screen>("VantoEngine.Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticFunction("SetResolution",
                        [](int w, int h, std::optional<bool>) { Screen::SetResolution(w, h); },
                        {"width", "height", "fullscreen"})
        .StaticProperty("safeArea", &Screen::safeArea)
        .StaticProperty("dpi", &Screen::dpi);
}

}  // namespace vanto::scriptengine
