#pragma once
#include "vanto/script/Registry.h"

namespace zelua::ui {

// The script-facing UI components and helpers. Safe to call more than once.
void RegisterBindings(vanto::script::Registry& reg);

}  // namespace zelua::ui
