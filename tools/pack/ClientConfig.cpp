/*
 * Turns command-line text into client configuration and lends that configuration to a build or
 * publish for a limited time. The helper functions check a channel name, a version or a settings
 * file, and the two that return a value fail on bad input. ConfigScope saves the process-wide
 * state as it is created and restores it when destroyed.
 */
#include "pack/ClientConfig.h"

#include <algorithm>

#include "pack/Files.h"
#include "vanto/base/Text.h"

namespace zelua::pack {

using NSGameConfig::GameConfig;
using zelua::config::BuildSettings;

GameChannel::ChannelType ChannelOrFail(const std::string& name) {
    auto channel = GameChannel::ChannelTypes::Parse(name);
    if (!channel || name != vanto::text::Trim(name)) Fail("unknown channel \"" + name + "\"");
    return *channel;
}

// Accepts "1.20.3"; refuses "1.2" for its two parts and "1.2.x" for the letter.
bool IsVersion(const std::string& v) {
    const auto parts = vanto::text::Split(v, '.');
    if (parts.size() != 3) return false;
    for (const auto& p : parts)
        if (p.empty() || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    return true;
}

BuildSettings SettingsFor(const std::optional<std::string>& file) {
    if (!file) return BuildSettings::Current();
    auto loaded = BuildSettings::LoadFile(*file);
    if (!loaded) Fail(loaded.reason());
    return std::move(loaded).value();
}

ConfigScope::ConfigScope(NSGameConfig::ServerType type, const BuildSettings& settings)
    : type_(GameConfig::m_eServerType),
      settings_(BuildSettings::Current()),
      md5_(std::move(GameConfig::AssetNameMD5Hash)),
      abHash_(std::move(GameConfig::ABHashMap)),
      append_(GameConfig::_bUseAppendHashToAssetBundleName),
      crypt_(GameConfig::_bCrypt) {
    GameConfig::m_eServerType = type;
    // A moved-from map has no promised content, so both are cleared explicitly.
    GameConfig::AssetNameMD5Hash.clear();
    GameConfig::ABHashMap.clear();
    GameConfig::_bUseAppendHashToAssetBundleName = false;
    GameConfig::_bCrypt = true;
    BuildSettings::SetCurrent(settings);
}

// Also runs when an exception ends the scope, so a failed build leaves the previous configuration
// in force.
ConfigScope::~ConfigScope() {
    GameConfig::m_eServerType = type_;
    GameConfig::AssetNameMD5Hash = std::move(md5_);
    GameConfig::ABHashMap = std::move(abHash_);
    GameConfig::_bUseAppendHashToAssetBundleName = append_;
    GameConfig::_bCrypt = crypt_;
    BuildSettings::SetCurrent(settings_);
}

}  // namespace zelua::pack
