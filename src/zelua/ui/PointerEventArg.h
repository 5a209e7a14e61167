#pragma once
// The pointer event a script hands to a component's event handler (one it made, or one it received).

#include "vanto/script/ScriptError.h"
#include "vanto/ui/EventSystem.h"

namespace zelua::ui {

using PointerEvent = vanto::ui::PointerEventData*;

inline vanto::ui::PointerEventData& Required(PointerEvent e) {
    if (!e) throw vanto::script::ScriptError("eventData expected, got nil");
    return *e;
}

}  // namespace zelua::ui
