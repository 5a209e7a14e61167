// Callbacks run on the main thread, from UpdateNetwork().
#include "zelua/gameserver/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/gameserver/HjTcpNetwork.h"

namespace zelua::gameserver {

using vanto::script::Self;

// Exposes the connection's state, callbacks and calls to scripts under the "Networks." names.
void BindHjNetworkBase(vanto::script::Registry& reg) {
    using namespace Networks;
    // These are the values that the "status" property below returns.
    reg.Enum<SOCKSTAT>("Networks.SOCKSTAT")
        .Value("CLOSED", SOCKSTAT::CLOSED)
        .Value("CONNECTING", SOCKSTAT::CONNECTING)
        .Value("CONNECTED", SOCKSTAT::CONNECTED);
    // No constructor is registered for this class; the derived HjTcpNetwork binding has one.
    // StartAllThread, StopAllThread and Dispose are virtual and called through the object, so a
    // HjTcpNetwork runs its own overrides even when a script uses the names registered here.
    reg.Class<HjNetworkBase>("Networks.HjNetworkBase")
        .Field("OnConnect", &HjNetworkBase::OnConnect)
        .Field("OnClosed", &HjNetworkBase::OnClosed)
        .Field("ReceivePkgHandle", &HjNetworkBase::ReceivePkgHandle)
        .Method("SetHostPort", &HjNetworkBase::SetHostPort, {"ip", "port"})
        .Method("Connect", &HjNetworkBase::Connect)
        .Method("UpdateNetwork", &HjNetworkBase::UpdateNetwork)
        .Method("IsConnect", &HjNetworkBase::IsConnect)
        .Property("status", &HjNetworkBase::status)
        .Method("StartAllThread", [](Self<HjNetworkBase> n) { n->StartAllThread(); })
        .Method("StopAllThread", [](Self<HjNetworkBase> n) { n->StopAllThread(); })
        .Method("Close", &HjNetworkBase::Close)
        .Method("Dispose", [](Self<HjNetworkBase> n) { n->Dispose(); });
}

}  // namespace zelua::gameserver
