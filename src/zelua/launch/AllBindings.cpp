/*
 * Passes the registration functions of the engine and the subsystems to the one shared script
 * registry. They are handed over as functions, not called here, so running them is left to
 * Registry::Include. The engine's come first; subsystem classes such as LanguageText name the
 * engine's vanto::Behaviour as their base.
 */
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
    auto& reg = vanto::script::Registry::Instance();
    reg.Include(vanto::scriptengine::RegisterEngineBindings);
    // The list is written by hand, so a new subsystem needs its own line here.
    reg.Include(zelua::config::RegisterBindings);
    reg.Include(zelua::log::RegisterBindings);
    reg.Include(zelua::crypto::RegisterBindings);
    reg.Include(zelua::channel::RegisterBindings);
    reg.Include(zelua::device::RegisterBindings);
    reg.Include(zelua::net::RegisterBindings);
    reg.Include(zelua::i18n::RegisterBindings);
    reg.Include(zelua::assets::RegisterBindings);
    reg.Include(zelua::update::RegisterBindings);
    reg.Include(zelua::gameserver::RegisterBindings);
    reg.Include(zelua::ui::RegisterBindings);
    // The zelua::lua namespace supplies three separate functions, each included on its own.
    reg.Include(zelua::lua::RegisterHelperBindings);
    reg.Include(zelua::lua::RegisterMessengerBindings);
    reg.Include(zelua::lua::RegisterHostBindings);
}

}  // namespace zelua::launch
