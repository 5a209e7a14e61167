/*
 * Binds LightGameSDKManager for scripts; the class adds no members, so what it offers here comes
 * from the shared singleton binding.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/LightGameSDKManager.h"
#include "zelua/singleton/SingletonBindings.h"

namespace zelua::channel {

void BindLightGameSDKManager(vanto::script::Registry& reg) {
    using App::GameSDKTool::LightGameSDKManager;
    auto l = reg.Class<LightGameSDKManager>("App.GameSDKTool.LightGameSDKManager");
    zelua::singleton::BindSingleton(l);
}

}  // namespace zelua::channel
