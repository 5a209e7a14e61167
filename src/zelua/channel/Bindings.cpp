// Channel manager, Android bridge and SDK front ends for scripts.
#include "zelua/channel/Bindings.h"

#include "zelua/channel/ClassBindings.h"

namespace zelua::channel {

void RegisterBindings(vanto::script::Registry& reg) {
    BindBaseChannel(reg);
    BindChannelManager(reg);
    BindGameConfigChannels(reg);
    BindAndroidSDKHelper(reg);
    BindCloudClickSDKManager(reg);
    BindIOSVomuSDKManager(reg);
    BindLightGameSDKManager(reg);
    BindOpenADSDKHandler(reg);
    BindIOSIAPExample(reg);
}

}  // namespace zelua::channel
