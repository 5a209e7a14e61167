#include "zelua/lua/Bindings.h"

#include "zelua/lua/ClassBindings.h"

namespace zelua::lua {

// The Lua host's own classes.
void RegisterHostBindings(vanto::script::Registry& reg) {
    BindZeluaManager(reg);
    BindLuaUpdater(reg);
}

}  // namespace zelua::lua
