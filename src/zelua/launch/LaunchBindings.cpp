#include "vanto/script/Bind.h"
#include "zelua/launch/GameLaunch.h"
#include "zelua/launch/sequence/LaunchScene.h"

namespace zelua::launch {

void RegisterLaunchBindings(vanto::script::Registry& reg) {
    static bool done = false;
    if (done) return;
    done = true;
    reg.Class<GameLaunch, vanto::Behaviour>("GameLaunch")
        .StaticFunction("LogTakeTime", &GameLaunch::LogTakeTime, {"Tag"})
        .StaticFunction("ResetStartTime", &GameLaunch::ResetStartTime)
        .StaticProperty("launchPrefabPath", [] { return GameLaunch::launchPrefabPath; })
        .StaticProperty("noticeTipPrefabPath", [] { return GameLaunch::noticeTipPrefabPath; });
}

}  // namespace zelua::launch
