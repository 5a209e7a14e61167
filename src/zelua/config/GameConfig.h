#pragma once
// The static configuration of a build: every per-deployment choice derives from the server type, and
// host names come from the build settings.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zelua/config/ChannelType.h"
#include "zelua/config/ServerType.h"

namespace NSGameConfig {

class GameConfig {
  public:
    GameConfig() = delete;

    // Fields, with the values of a fresh process.
    static inline std::unordered_map<std::string, std::string> AssetNameMD5Hash;  // asset path -> hashed name
    static inline std::unordered_map<std::string, std::string> ABHashMap;  // hashed name -> source name
    static inline ServerType m_eServerType = ServerType::nStabilizeNoSDK;
    static inline bool _bUseAppendHashToAssetBundleName = false;
    static inline bool _bCacheAsset = true;
    static inline std::string sChangeChannelKey;
    static inline std::string sMustUpdateKey;
    static inline bool _bChangeChannel = false;
    static inline bool _bMustUpdate = false;
    static inline bool _bHotUpdate = true;
    static inline bool m_bLoggerHelper = true;
    static inline bool _bCrypt = true;

    static constexpr const char* sDefaultSubKey = "QX_ChangeChannelKey";
    static constexpr const char* sDefaultMustUpdateSubKey = "QX_MustUpdateKey";

    // Properties.
    static bool bUseAppendHashToAssetBundleName();
    static void set_bUseAppendHashToAssetBundleName(bool v) { _bUseAppendHashToAssetBundleName = v; }
    static bool bCacheAsset() { return _bCacheAsset; }
    static void set_bCacheAsset(bool v) { _bCacheAsset = v; }
    static std::string sChangeChannelLocalKey();
    static void set_sChangeChannelLocalKey(std::string prefix) { sChangeChannelKey = std::move(prefix); }
    static std::string sMustUpdateLocalKey();
    static void set_sMustUpdateLocalKey(std::string prefix) { sMustUpdateKey = std::move(prefix); }
    static bool bUseSuperSDK() { return true; }
    static std::string sOpenComicUrl();
    static bool m_bHotUpdate();
    static void set_m_bHotUpdate(bool v) { _bHotUpdate = v; }
    static bool IsNeedShow() { return !m_bHotUpdate(); }
    static bool bChangeChannel() { return _bChangeChannel; }
    static void set_bChangeChannel(bool v) { _bChangeChannel = v; }
    static bool bMustUpdate() { return _bMustUpdate; }
    static void set_bMustUpdate(bool v) { _bMustUpdate = v; }
    static bool m_bCrypt();
    static void set_m_bCrypt(bool v) { _bCrypt = v; }
    static bool bUseInHw() { return Info().useInHw; }
    static bool bHideTipLow() { return Info().hideTipLow; }
    static bool bUseDownLoadImage() { return Info().useDownLoadImage; }
    static bool bUseChangeHash() { return Info().useChangeHash; }
    static std::string sHotUpdateIp();
    static std::string sUpdateConfigUrl();
    static std::string sChanneUpdateName() { return Info().channeUpdateName; }
    static std::string sBuildApkName() { return Info().buildApkName; }
    // Mixed into every hashed bundle name, so two server types never share hashed names.
    static std::string sCryptoKEY() { return ServerTypes::Text(m_eServerType); }
    static std::string sCryptoEnd();

    // Operations.
    static void SetServerType(GameChannel::ChannelType channelType);
    static GameChannel::ChannelType ChangeChannelType(GameChannel::ChannelType nChannelType);
    // The name of the file that holds a bundle: hashed for server types that hash bundle names.
    static std::string GetDecryptAssetBundleName(const std::string& sAssetPath);
    // The hashed name of an asset path as scripts use it (no ending); records it in ABHashMap.
    static std::string GetEncryptAssetBundleName(const std::string& sAssetPath);
    static std::optional<std::string> GetCacheMD5(const std::string& sName);
    static void AddCacheMD5(const std::string& sName, std::string sMd5);

    // Every field back to its initial value (a fresh process); for tests and restarts of the player.
    static void Reset();

  private:
    static const ServerTypeInfo& Info() { return ServerTypes::InfoOf(m_eServerType); }
};

}  // namespace NSGameConfig
