#include "vanto/script/Bind.h"
#include "zelua/launch/GameLaunch.h"
#include "zelua/launch/LaunchScene.h"
#include "zelua/log/Logger.h"

namespace zelua::launch {

void RegisterLaunchBindings(vanto::script::Registry& reg) {
    reg.Class<GameLaunch, vanto::Behaviour>("GameLaunch")
        // The timing log is the logger's; scripts keep the launch's names for it.
        .StaticFunction("LogTakeTime", &log::Logger::LogTakeTime, {"Tag"})
        .StaticFunction("ResetStartTime", &log::Logger::ResetTakeTime)
        .StaticProperty("launchPrefabPath", [] { return GameLaunch::launchPrefabPath; })
        .StaticProperty("noticeTipPrefabPath", [] { return GameLaunch::noticeTipPrefabPath; });
}

}  // namespace zelua::launch
