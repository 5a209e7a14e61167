#pragma once
// One binder per class scripts see, each in the file named after its class; RegisterBindings calls
// them in this order.
#include "vanto/script/Bind.h"

namespace zelua::channel {

void BindBaseChannel(vanto::script::Registry& reg);
void BindChannelManager(vanto::script::Registry& reg);
void BindGameConfigChannels(vanto::script::Registry& reg);
void BindAndroidSDKHelper(vanto::script::Registry& reg);
void BindCloudClickSDKManager(vanto::script::Registry& reg);
void BindIOSVomuSDKManager(vanto::script::Registry& reg);
void BindLightGameSDKManager(vanto::script::Registry& reg);
void BindOpenADSDKHandler(vanto::script::Registry& reg);
void BindIOSIAPExample(vanto::script::Registry& reg);

}  // namespace zelua::channel
