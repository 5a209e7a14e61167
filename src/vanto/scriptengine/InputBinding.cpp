/*
 * Gives scripts a polled view of touches, pointer buttons, the wheel and keys. All of it is
 * static, and the properties have no setters, so scripts can read the input state here but not
 * change it. Buttons and keys each come as three queries: held, down and up.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/TouchValue.h"
#include "vanto/ui/Input.h"

namespace vanto::scriptengine {

using script::Registry;

void BindInput(Registry& reg) {
    using namespace vanto::ui;
    reg.Class<Input>("VantoEngine.Input")
        .StaticProperty("touchCount", &Input::touchCount)
        .StaticFunction("GetTouch", &Input::GetTouch, {"index"})
        .StaticProperty("pointerPosition", &Input::pointerPosition)
        .StaticFunction("GetPointerButton", &Input::GetPointerButton, {"button"})
        .StaticFunction("GetPointerButtonDown", &Input::GetPointerButtonDown, {"button"})
        .StaticFunction("GetPointerButtonUp", &Input::GetPointerButtonUp, {"button"})
        .StaticProperty("wheelDelta", &Input::wheelDelta)
        .StaticFunction("GetKey", &Input::GetKey, {"key"})
        .StaticFunction("GetKeyDown", &Input::GetKeyDown, {"key"})
        .StaticFunction("GetKeyUp", &Input::GetKeyUp, {"key"});
}

}  // namespace vanto::scriptengine
