#pragma once
// The client's configuration as the commands use it: channel names, versions, build settings, and the
// process-wide naming switches that a build or a publish runs under.
#include <optional>
#include <string>
#include <unordered_map>

#include "zelua/config/BuildSettings.h"
#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"

namespace zelua::pack {

// The channel of a ChannelType member name; fails on any other text.
GameChannel::ChannelType ChannelOrFail(const std::string& name);

// major.minor.patch, digits only.
bool IsVersion(const std::string& v);

// The settings of `file`, else those in force.
config::BuildSettings SettingsFor(const std::optional<std::string>& file);

// The client's naming switches and caches are process-wide: build under the channel's server type and
// the build's settings, then put everything back.
class ConfigScope {
  public:
    ConfigScope(NSGameConfig::ServerType type, const config::BuildSettings& settings);
    ~ConfigScope();

  private:
    NSGameConfig::ServerType type_;
    config::BuildSettings settings_;
    std::unordered_map<std::string, std::string> md5_, abHash_;
    bool append_, crypt_;
};

}  // namespace zelua::pack
