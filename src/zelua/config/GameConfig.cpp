/*
 * Derives addresses, storage keys, switches and bundle file names from the current server type and
 * a few settable static fields. SetServerType picks the type from a channel, and the getters look
 * its data up again on each call. The server type has to be settled before bundle names are asked
 * for, because GetDecryptAssetBundleName returns a cached name as it was first computed.
 */
#include "zelua/config/GameConfig.h"

#include "vanto/base/Text.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace NSGameConfig {

namespace {

constexpr std::string_view kUpdateConfigPath = "/NewCorvix/GameUpdateConf.json";
constexpr std::string_view kOpenComicPath = "/NewCorvix/OpenComic/";

// Nothing is put between host and path, so the path has to begin with a slash.
std::string HttpUrl(int hostGroup, std::string_view path) {
    std::string url = "http://";
    url += zelua::config::BuildSettings::Current().UpdateHost(hostGroup);
    url += path;
    return url;
}

}  // namespace

const char* HotUpdateEndpointName(HotUpdateEndpoint e) {
    switch (e) {
        case HotUpdateEndpoint::A:
            return "A";
        case HotUpdateEndpoint::B:
            return "B";
        case HotUpdateEndpoint::C:
            return "C";
    }
    return "A";
}

bool GameConfig::bUseAppendHashToAssetBundleName() {
    // This one server type forces the appended hash on, whatever the switch says.
    return m_eServerType == ServerType::nOnlineWeChatVomu || _bUseAppendHashToAssetBundleName;
}

std::string GameConfig::sChangeChannelLocalKey() {
    // The settable part is only a prefix: while it is empty, the key is "_QX_ChangeChannelKey".
    return sChangeChannelKey + "_" + sDefaultSubKey;
}

std::string GameConfig::sMustUpdateLocalKey() {
    return sMustUpdateKey + "_" + sDefaultMustUpdateSubKey;
}

std::string GameConfig::sOpenComicUrl() {
    return HttpUrl(1, kOpenComicPath);
}

bool GameConfig::m_bHotUpdate() {
    // The switch can turn hot update off but cannot turn it on for these two server types.
    return m_eServerType != ServerType::CloseHotUpdate && m_eServerType != ServerType::nOnlineWeChatVomu &&
           _bHotUpdate;
}

bool GameConfig::m_bCrypt() {
    return m_eServerType != ServerType::nOnlineWeChatVomu && _bCrypt;
}

std::string GameConfig::sHotUpdateIp() {
    return zelua::config::BuildSettings::Current().HotUpdateEndpointText(Info().endpoint);
}

std::string GameConfig::sUpdateConfigUrl() {
    return HttpUrl(Info().updateHostGroup, kUpdateConfigPath);
}

std::string GameConfig::sCryptoEnd() {
    return zelua::config::BuildSettings::Current().NameSuffix(m_eServerType);
}

void GameConfig::SetServerType(GameChannel::ChannelType channelType) {
    // Channels that leave the server type alone when created (the test channels) select nStabilize here.
    m_eServerType = GameChannel::ChannelTypes::InfoOf(channelType).serverType.value_or(ServerType::nStabilize);
}

GameChannel::ChannelType GameConfig::ChangeChannelType(GameChannel::ChannelType nChannelType) {
    // A channel without a partner maps to itself.
    return GameChannel::ChannelTypes::InfoOf(nChannelType).partner.value_or(nChannelType);
}

std::string GameConfig::GetDecryptAssetBundleName(const std::string& sAssetPath) {
    using vanto::text::Contains;
    if (!bUseChangeHash()) return sAssetPath;
    const std::string end = sCryptoEnd();
    // The folder's own manifest and the two map bundles are never hashed; a suffixed name already is.
    if (sAssetPath == "AssetBundles" || sAssetPath == "variantsmap_bytes.assetbundle" ||
        sAssetPath == "assetsmap_bytes.assetbundle" || Contains(sAssetPath, end))
        return sAssetPath;
    // With an appended hash the map bundle's name no longer equals the fixed one tested above, so
    // it is recognised by its beginning.
    if (bUseAppendHashToAssetBundleName() && vanto::text::StartsWith(sAssetPath, "assetsmap_bytes_"))
        return sAssetPath;

    constexpr std::string_view kManifestEnding = ".assetbundle.manifest";
    constexpr std::string_view kBundleEnding = ".assetbundle";
    std::string base;
    std::string_view ending = kBundleEnding;
    // The manifest ending is tested first because it contains the bundle ending.
    // "ui/a.assetbundle.manifest" loses 21 characters and becomes "Assets/AssetsPackage/ui/a". The
    // cut is made by length at the tail, so the ending has to come last in the path.
    if (Contains(sAssetPath, kManifestEnding)) {
        base = "Assets/AssetsPackage/" + sAssetPath.substr(0, sAssetPath.size() - kManifestEnding.size());
        ending = kManifestEnding;
    } else if (Contains(sAssetPath, kBundleEnding)) {
        base = "Assets/AssetsPackage/" + sAssetPath.substr(0, sAssetPath.size() - kBundleEnding.size());
    } else {
        // A path with neither ending gets no folder prefix, but its result still receives the
        // bundle ending.
        base = sAssetPath;
    }
    // Keyed by base and ending together: a bundle and its manifest file share the base but not the name.
    const std::string cacheKey = base + std::string(ending);
    if (auto cached = GetCacheMD5(cacheKey)) return *cached;
    // Lower-casing makes the hash independent of the path's case. "ui/main_prefab.assetbundle"
    // hashes the same text as GetEncryptAssetBundleName does for
    // "Assets/AssetsPackage/UI/Main.prefab", so both arrive at the same digest.
    std::string name = vanto::crypto::Md5Hex(vanto::text::ToLowerAscii(base) + "_" + sCryptoKEY());
    name += end;
    name += ending;
    AddCacheMD5(cacheKey, name);
    return name;
}

std::string GameConfig::GetEncryptAssetBundleName(const std::string& sAssetPath) {
    const std::string end = sCryptoEnd();
    if (!bUseChangeHash() || sAssetPath == "AssetBundles" || vanto::text::Contains(sAssetPath, end))
        return sAssetPath;
    const std::string source = vanto::text::ReplaceAll(vanto::text::ToLowerAscii(sAssetPath), ".", "_");
    const std::string hash = vanto::crypto::Md5Hex(source + "_" + sCryptoKEY());
    Logger::Log("sAssetPath:" + source + "-------:" + hash);
    // The stored source is the lower-cased path with underscores for dots, not the path as passed
    // in.
    ABHashMap[hash + end] = source;
    return hash + end;
}

std::optional<std::string> GameConfig::GetCacheMD5(const std::string& sName) {
    auto it = AssetNameMD5Hash.find(sName);
    if (it == AssetNameMD5Hash.end()) return std::nullopt;
    return it->second;
}

void GameConfig::AddCacheMD5(const std::string& sName, std::string sMd5) {
    AssetNameMD5Hash[sName] = std::move(sMd5);
}

void GameConfig::Reset() {
    // Hashed names depend on the server type, so both maps are emptied along with it.
    AssetNameMD5Hash.clear();
    ABHashMap.clear();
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
