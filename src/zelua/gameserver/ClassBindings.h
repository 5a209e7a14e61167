#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::gameserver {

void BindTolvexClient(vanto::script::Registry& reg);
void BindHjNetworkBase(vanto::script::Registry& reg);
void BindHjTcpNetwork(vanto::script::Registry& reg);
void BindMemoryStream(vanto::script::Registry& reg);
void BindBinaryReader(vanto::script::Registry& reg);
void BindBinaryWriter(vanto::script::Registry& reg);
void BindStreamBuffer(vanto::script::Registry& reg);
void BindStreamBufferPool(vanto::script::Registry& reg);

}  // namespace zelua::gameserver
