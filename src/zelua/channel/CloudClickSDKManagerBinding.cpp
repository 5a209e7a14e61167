/*
 * Exposes the static functions of CloudClickSDKManager to scripts under one class name; the start
 * function takes a user argument.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/CloudClickSDKManager.h"

namespace zelua::channel {

void BindCloudClickSDKManager(vanto::script::Registry& reg) {
    using namespace App::GameSDKTool;
    // Scripts call the quoted names, so changing a string here breaks them even when the C++
    // function keeps its name.
    reg.Class<CloudClickSDKManager>("App.GameSDKTool.CloudClickSDKManager")
        .StaticFunction("CloudClickSDKUserStart", &CloudClickSDKManager::CloudClickSDKUserStart, {"user"})
        .StaticFunction("CloudClickSDKIsEmulator", &CloudClickSDKManager::CloudClickSDKIsEmulator)
        .StaticFunction("CloudClickSDKGetLocalIp", &CloudClickSDKManager::CloudClickSDKGetLocalIp)
        .StaticFunction("CloudClinkSDKStop", &CloudClickSDKManager::CloudClinkSDKStop);
}

}  // namespace zelua::channel
