#pragma once
#include "vanto/script/Registry.h"

namespace zelua::update {

// The update subsystem's classes for scripts. Safe to call more than once.
void RegisterBindings(vanto::script::Registry& reg);

}  // namespace zelua::update
