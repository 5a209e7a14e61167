// HTTP and download helpers for scripts.
#include "zelua/net/Bindings.h"

#include "zelua/net/ClassBindings.h"

namespace zelua::net {

void RegisterBindings(vanto::script::Registry& reg) {
    BindSimpleHttp(reg);
    BindHttpBodyHandler(reg);
    BindWebUtils(reg);
    BindLoadUtils(reg);
    BindReadBytes(reg);
}

}  // namespace zelua::net
