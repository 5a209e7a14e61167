#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::net {

void BindSimpleHttp(vanto::script::Registry& reg);
void BindHttpBodyHandler(vanto::script::Registry& reg);
void BindWebUtils(vanto::script::Registry& reg);
void BindLoadUtils(vanto::script::Registry& reg);
void BindReadBytes(vanto::script::Registry& reg);

}  // namespace zelua::net
