// The channel-dependent operations of the game configuration: they need the channel family and the
// channel manager, so they are built with them.
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/Channels.h"
#include "zelua/launch/GameConfig.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace NSGameConfig {

std::shared_ptr<GameChannel::BaseChannel> GameConfig::GetChannel(GameChannel::ChannelType platName) {
    const GameChannel::ChannelTypeInfo& row = GameChannel::ChannelTypeInfoOf(platName);
    if (row.serverType) m_eServerType = *row.serverType;
    auto channel = GameChannel::CreateChannelOfClass(row.channelClass, row.showId);
    // Every row names a class of the family; a test channel stands in should the tables ever disagree.
    return channel ? channel : std::make_shared<GameChannel::TestChannel>();
}

bool GameConfig::IsCanSwitchChannelType() {
    using GameChannel::ChannelType;
    ChannelType current = ChannelType::Test;
    const std::string& name = GameChannel::ChannelManager::instance()->channelName();
    if (!name.empty()) {
        Logger::Log("--mbe:ChannelManager.instance.channelName:" + name);
        auto parsed = GameChannel::ParseChannelType(name);
        if (!parsed) throw GameChannel::ChannelNameError("Requested value '" + name + "' was not found.");
        current = *parsed;
    }
    const ChannelType mapped = ChangeChannelType(current);
    Logger::Log("--mbe:nChannelType:" + GameChannel::ChannelTypeText(current));
    Logger::Log("--mbe:nNewChannelType:" + GameChannel::ChannelTypeText(mapped));
    return mapped != current;
}

}  // namespace NSGameConfig
