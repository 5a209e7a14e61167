#pragma once
#include "vanto/script/Bind.h"

namespace zelua::lua {

// The Lua host's own classes (ZeluaManager, LuaUpdater).
void RegisterHostBindings(vanto::script::Registry& reg);

}  // namespace zelua::lua
