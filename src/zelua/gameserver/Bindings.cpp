// Game-server client, packet connection and stream buffers for scripts. Payloads cross as JSON text;
// every callback runs on the main thread (the client's pump, the connection's UpdateNetwork).
#include "zelua/gameserver/Bindings.h"

#include "zelua/gameserver/ClassBindings.h"

namespace zelua::gameserver {

void RegisterBindings(vanto::script::Registry& reg) {
    BindTolvexClient(reg);
    BindHjNetworkBase(reg);
    BindHjTcpNetwork(reg);
    BindMemoryStream(reg);
    BindBinaryReader(reg);
    BindBinaryWriter(reg);
    BindStreamBuffer(reg);
    BindStreamBufferPool(reg);
}

}  // namespace zelua::gameserver
