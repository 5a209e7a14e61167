/*
 * Builds channel objects from the table row of their type and tells whether the configuration maps
 * the current channel to a different one. Creating a channel can also change the global server
 * type, which happens before the object is constructed.
 */
#include "zelua/channel/ChannelConfig.h"

#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/Channels.h"
#include "zelua/config/GameConfig.h"
#include "zelua/log/Logger.h"

namespace GameChannel {

using NSGameConfig::GameConfig;
using zelua::log::Logger;

std::shared_ptr<BaseChannel> GetChannel(ChannelType platName) {
    const GameChannel::ChannelTypeInfo& row = GameChannel::ChannelTypes::InfoOf(platName);
    // A row without a server type leaves the global as it was.
    if (row.serverType) GameConfig::m_eServerType = *row.serverType;
    auto channel = GameChannel::CreateChannelOfClass(row.channelClass, row.showId);
    // Every row names a class of the family; a test channel stands in should the tables ever disagree.
    return channel ? channel : std::make_shared<GameChannel::TestChannel>();
}

bool IsCanSwitchChannelType() {
    using GameChannel::ChannelType;
    // An empty channel name is checked as Test; a nonempty one must parse, or ChannelNameError is
    // thrown before the mapping is asked for.
    ChannelType current = ChannelType::Test;
    const std::string& name = GameChannel::ChannelManager::instance()->channelName();
    if (!name.empty()) {
        Logger::Log("--mbe:ChannelManager.instance.channelName:" + name);
        auto parsed = GameChannel::ChannelTypes::Parse(name);
        if (!parsed) throw GameChannel::ChannelNameError(name);
        current = *parsed;
    }
    const ChannelType mapped = GameConfig::ChangeChannelType(current);
    Logger::Log("--mbe:nChannelType:" + GameChannel::ChannelTypes::Text(current));
    Logger::Log("--mbe:nNewChannelType:" + GameChannel::ChannelTypes::Text(mapped));
    return mapped != current;
}

}  // namespace GameChannel
