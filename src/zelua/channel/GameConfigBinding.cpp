// The channel members of NSGameConfig.GameConfig, whose other members the configuration binds.
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/BaseChannel.h"
#include "zelua/channel/ChannelConfig.h"
#include "zelua/config/GameConfig.h"

namespace zelua::channel {

void BindGameConfigChannels(vanto::script::Registry& reg) {
    using NSGameConfig::GameConfig;
    reg.Class<GameConfig>("NSGameConfig.GameConfig")
        .StaticFunction("GetChannel", &GameChannel::GetChannel, {"platName"})
        .StaticFunction("IsCanSwitchChannelType", &GameChannel::IsCanSwitchChannelType);
}

}  // namespace zelua::channel
