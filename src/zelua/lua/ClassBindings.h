#pragma once
// One binder per class of the Lua host, each in the file named after its class.
#include "vanto/script/Bind.h"

namespace zelua::lua {

void BindZeluaManager(vanto::script::Registry& reg);
void BindLuaUpdater(vanto::script::Registry& reg);

}  // namespace zelua::lua
