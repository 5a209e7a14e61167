// Configuration, server and channel types, and file helpers for scripts.
#include "zelua/config/Bindings.h"

#include "zelua/config/ClassBindings.h"

namespace zelua::config {

void RegisterBindings(vanto::script::Registry& reg) {
    BindGameConfig(reg);
    BindGameUtility(reg);
    BindPathTools(reg);
}

}  // namespace zelua::config
