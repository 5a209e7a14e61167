#include "zelua/launch/AllBindings.h"

#include "vanto/scriptengine/EngineBindings.h"
#include "zelua/assets/Bindings.h"
#include "zelua/channel/Bindings.h"
#include "zelua/config/Bindings.h"
#include "zelua/crypto/Bindings.h"
#include "zelua/device/Bindings.h"
#include "zelua/gameserver/Bindings.h"
#include "zelua/i18n/Bindings.h"
#include "zelua/log/Bindings.h"
#include "zelua/lua/Bindings.h"
#include "zelua/lua/ZeluaHelper.h"
#include "zelua/lua/ZeluaMessenger.h"
#include "zelua/net/Bindings.h"
#include "zelua/ui/Bindings.h"
#include "zelua/update/Bindings.h"

namespace zelua::launch {

void RegisterAllBindings() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& reg = vanto::script::Registry::Instance();
    vanto::scriptengine::RegisterEngineBindings(reg);
    zelua::config::RegisterBindings(reg);
    zelua::log::RegisterBindings(reg);
    zelua::crypto::RegisterBindings(reg);
    zelua::channel::RegisterBindings(reg);
    zelua::device::RegisterBindings(reg);
    zelua::net::RegisterBindings(reg);
    zelua::i18n::RegisterBindings(reg);
    zelua::assets::RegisterBindings(reg);
    zelua::update::RegisterBindings(reg);
    zelua::gameserver::RegisterBindings(reg);
    zelua::ui::RegisterBindings(reg);
    zelua::lua::RegisterHelperBindings(reg);
    zelua::lua::RegisterMessengerBindings(reg);
    zelua::lua::RegisterHostBindings(reg);
}

}  // namespace zelua::launch
