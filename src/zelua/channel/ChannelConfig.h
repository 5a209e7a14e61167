#pragma once
// The channel-dependent operations of the game configuration. Scripts reach them as members of
// NSGameConfig.GameConfig; they live here because they need the channel family and the manager.
#include <memory>

#include "zelua/config/ChannelType.h"

namespace GameChannel {

class BaseChannel;

// Sets the server type of the member and creates its channel object.
std::shared_ptr<BaseChannel> GetChannel(ChannelType platName);
// Whether the current channel has a switch partner.
bool IsCanSwitchChannelType();

}  // namespace GameChannel
