/*
 * Registers the sending connection for scripts, on top of what its base class binding offers.
 */
#include "zelua/gameserver/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/gameserver/HjTcpNetwork.h"

namespace zelua::gameserver {

using vanto::script::Self;

void BindHjTcpNetwork(vanto::script::Registry& reg) {
    using namespace Networks;
    // The lambda owns its array and moves it into SendMessage(), which avoids another copy.
    reg.Class<HjTcpNetwork, HjNetworkBase>("Networks.HjTcpNetwork")
        .Constructor<int32_t, int32_t>({"maxBytesOnceSent", "maxReceiveBuffer"})
        .Method("SendMessage",
                [](Self<HjTcpNetwork> n, CustomDataStruct::ByteArray b) { n->SendMessage(std::move(b)); },
                {"bytes"});
}

}  // namespace zelua::gameserver
