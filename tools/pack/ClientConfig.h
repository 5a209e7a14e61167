#pragma once
// The client's configuration as the commands use it: channel names, versions, build settings, and the
// process-wide naming switches that a build or a publish runs under.
#include <optional>
#include <string>
#include <unordered_map>

#include "zelua/launch/BuildSettings.h"
#include "zelua/launch/ChannelType.h"
#include "zelua/launch/GameConfig.h"

namespace zelua::pack {

// The channel of a ChannelType member name; fails on any other text.
GameChannel::ChannelType ChannelOrFail(const std::string& name);

// major.minor.patch, digits only.
bool IsVersion(const std::string& v);

// The settings of `file`, else those in force.
launch::BuildSettings SettingsFor(const std::optional<std::string>& file);

// The client's naming switches and caches are process-wide: build under the channel's server type and
// the build's settings, then put everything back.
class ConfigScope {
  public:
    ConfigScope(NSGameConfig::ServerType type, const launch::BuildSettings& settings);
    ~ConfigScope();

  private:
    NSGameConfig::ServerType type_;
    launch::BuildSettings settings_;
    std::unordered_map<std::string, std::string> md5_, abHash_;
    bool append_, crypt_;
};

}  // namespace zelua::pack
