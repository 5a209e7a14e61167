/*
 * Derives URLs, switches and storage keys from a handful of settings, chiefly m_eServerType.
 * SetServerType picks that value from a channel, and the getters work their answers out on each
 * call, so a change takes effect at the next call. The file also converts server and channel types
 * to and from text and keeps a cache of MD5 strings by asset name.
 */
#include "zelua/launch/GameConfig.h"

#include "vanto/base/Text.h"
#include "zelua/launch/BuildSettings.h"

namespace NSGameConfig {

namespace {

constexpr std::string_view kUpdateConfigPath = "/NewCorvix/GameUpdateConf.json";
constexpr std::string_view kOpenComicPath = "/NewCorvix/OpenComic/";

// Joins scheme, host and path without adding a separator, so the path has to begin with a slash.
std::string HttpUrl(int hostGroup, std::string_view path) {
    std::string url = "http://";
    url += zelua::launch::BuildSettings::Current().UpdateHost(hostGroup);
    url += path;
    return url;
}

}  // namespace

std::string ServerTypeText(ServerType t) {
    const char* name = ServerTypeName(t);
    // A value without a name is written as its underlying number.
    return name != nullptr ? std::string(name) : vanto::text::ToText(static_cast<std::int32_t>(t));
}

std::optional<ServerType> ParseServerType(std::string_view name) {
    const std::string trimmed = vanto::text::Trim(name);
    // The comparison is case-sensitive and ignores only what Trim removes; a number is not parsed
    // as a value, and no match gives nullopt.
    for (const auto& row : kServerTypes)
        if (trimmed == row.name) return row.type;
    return std::nullopt;
}

const char* HotUpdateEndpointName(HotUpdateEndpoint e) {
    switch (e) {
        case HotUpdateEndpoint::A:
            return "A";
        case HotUpdateEndpoint::B:
            return "B";
        case HotUpdateEndpoint::C:
            return "C";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "A";
}

bool GameConfig::bUseAppendHashToAssetBundleName() {
    // The server type nOnlineWeChatVomu overrides the stored flags: it forces hashed bundle names
    // on here, and hot update and encryption off below.
    return m_eServerType == ServerType::nOnlineWeChatVomu || _bUseAppendHashToAssetBundleName;
}

std::string GameConfig::sChangeChannelLocalKey() {
    // Keys "a" and "b" give "a_b"; after Reset the first part is empty, so the result starts with
    // the underscore.
    return sChangeChannelKey + "_" + sDefaultSubKey;
}

std::string GameConfig::sMustUpdateLocalKey() {
    return sMustUpdateKey + "_" + sDefaultMustUpdateSubKey;
}

std::string GameConfig::sOpenComicUrl() {
    // The host group is fixed at 1 here, whereas sUpdateConfigUrl takes it from the server type's
    // Info().
    return HttpUrl(1, kOpenComicPath);
}

bool GameConfig::m_bHotUpdate() {
    // Both excluded server types win over _bHotUpdate, which counts only for the rest.
    return m_eServerType != ServerType::CloseHotUpdate && m_eServerType != ServerType::nOnlineWeChatVomu &&
           _bHotUpdate;
}

bool GameConfig::m_bCrypt() {
    return m_eServerType != ServerType::nOnlineWeChatVomu && _bCrypt;
}

std::string GameConfig::sHotUpdateIp() {
    return zelua::launch::BuildSettings::Current().HotUpdateEndpointText(Info().endpoint);
}

std::string GameConfig::sUpdateConfigUrl() {
    return HttpUrl(Info().updateHostGroup, kUpdateConfigPath);
}

std::string GameConfig::sCryptoEnd() {
    return zelua::launch::BuildSettings::Current().NameSuffix(m_eServerType);
}

void GameConfig::SetServerType(GameChannel::ChannelType channelType) {
    // Channels that leave the server type alone when created (the test channels) select nStabilize here.
    m_eServerType = GameChannel::ChannelTypeInfoOf(channelType).serverType.value_or(ServerType::nStabilize);
}

GameChannel::ChannelType GameConfig::ChangeChannelType(GameChannel::ChannelType nChannelType) {
    // A channel without a partner maps to itself.
    return GameChannel::ChannelTypeInfoOf(nChannelType).partner.value_or(nChannelType);
}

std::optional<std::string> GameConfig::GetCacheMD5(const std::string& sName) {
    auto it = AssetNameMD5Hash.find(sName);
    // nullopt means the name was never added, which keeps it apart from a stored empty string.
    if (it == AssetNameMD5Hash.end()) return std::nullopt;
    return it->second;
}

void GameConfig::AddCacheMD5(const std::string& sName, std::string sMd5) {
    // Adding a name again replaces its earlier value.
    AssetNameMD5Hash[sName] = std::move(sMd5);
}

void GameConfig::Reset() {
    AssetNameMD5Hash.clear();
    ABHashMap.clear();
    // Reset selects nStabilizeNoSDK, not the nStabilize that SetServerType falls back on. The two
    // default sub keys are not touched.
    m_eServerType = ServerType::nStabilizeNoSDK;
    _bUseAppendHashToAssetBundleName = false;
    _bCacheAsset = true;
    sChangeChannelKey.clear();
    sMustUpdateKey.clear();
    _bChangeChannel = false;
    _bMustUpdate = false;
    _bHotUpdate = true;
    m_bLoggerHelper = true;
    _bCrypt = true;
}

}  // namespace NSGameConfig

namespace GameChannel {

std::string ChannelTypeText(ChannelType t) {
    const char* name = ChannelTypeName(t);
    // Follows the same rule as ServerTypeText, so an unnamed channel still gives readable text.
    return name != nullptr ? std::string(name) : vanto::text::ToText(static_cast<std::int32_t>(t));
}

std::optional<ChannelType> ParseChannelType(std::string_view name) {
    const std::string trimmed = vanto::text::Trim(name);
    // The first row with an equal name wins.
    for (const auto& row : kChannelTypes)
        if (trimmed == row.name) return row.type;
    return std::nullopt;
}

}  // namespace GameChannel
