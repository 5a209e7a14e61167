/*
 * Gives scripts access to the build configuration by registering two enums and the static
 * GameConfig class with the script registry. Nothing is copied into a script-side object: fields
 * are handed over as pointers to the C++ statics, and properties and functions call the C++ ones,
 * so both sides work on one shared state. The enums are registered ahead of the class whose field
 * and functions use them.
 */
#include "zelua/config/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"

namespace zelua::config {

void BindGameConfig(vanto::script::Registry& reg) {
    using NSGameConfig::GameConfig;
    using NSGameConfig::ServerType;
    auto st = reg.Enum<ServerType>("NSGameConfig.ServerType");
    // The names and values come from the table the C++ side uses, so a row added there reaches
    // scripts without a change here.
    for (const auto& row : NSGameConfig::ServerTypes::All()) st.Value(row.name, row.type);
    auto ct = reg.Enum<GameChannel::ChannelType>("GameChannel.ChannelType");
    for (const auto& row : GameChannel::ChannelTypes::All()) ct.Value(row.name, row.type);

    // Member names below are plain strings, independent of the C++ identifiers: renaming a C++
    // member leaves the script name as it is, and changing a string breaks the scripts that use
    // it.
    auto c = reg.Class<GameConfig>("NSGameConfig.GameConfig");
    // Several of these variables are also reachable through a property further down. A script that
    // sets _bHotUpdate and one that sets m_bHotUpdate change the same variable, because that
    // setter only assigns it; reading the property goes through its getter instead.
    c.StaticField("AssetNameMD5Hash", &GameConfig::AssetNameMD5Hash)
        .StaticField("ABHashMap", &GameConfig::ABHashMap)
        .StaticField("m_eServerType", &GameConfig::m_eServerType)
        .StaticField("_bUseAppendHashToAssetBundleName", &GameConfig::_bUseAppendHashToAssetBundleName)
        .StaticField("_bCacheAsset", &GameConfig::_bCacheAsset)
        .StaticField("sChangeChannelKey", &GameConfig::sChangeChannelKey)
        .StaticField("sMustUpdateKey", &GameConfig::sMustUpdateKey)
        .StaticField("_bChangeChannel", &GameConfig::_bChangeChannel)
        .StaticField("_bMustUpdate", &GameConfig::_bMustUpdate)
        .StaticField("_bHotUpdate", &GameConfig::_bHotUpdate)
        .StaticField("m_bLoggerHelper", &GameConfig::m_bLoggerHelper)
        .StaticField("_bCrypt", &GameConfig::_bCrypt);
    // Entries with a single function have no setter, which suits the constants and the values
    // derived from the server type. The constants are C strings, so a lambda turns them into
    // std::string. The lambdas around the two key setters and AddCacheMD5 take const references,
    // while the C++ functions take those strings by value.
    c.StaticProperty("sDefaultSubKey", [] { return std::string(GameConfig::sDefaultSubKey); })
        .StaticProperty("sDefaultMustUpdateSubKey",
                        [] { return std::string(GameConfig::sDefaultMustUpdateSubKey); })
        .StaticProperty("bUseAppendHashToAssetBundleName", &GameConfig::bUseAppendHashToAssetBundleName,
                        &GameConfig::set_bUseAppendHashToAssetBundleName)
        .StaticProperty("bCacheAsset", &GameConfig::bCacheAsset, &GameConfig::set_bCacheAsset)
        .StaticProperty("sChangeChannelLocalKey", &GameConfig::sChangeChannelLocalKey,
                        [](const std::string& v) { GameConfig::set_sChangeChannelLocalKey(v); })
        .StaticProperty("sMustUpdateLocalKey", &GameConfig::sMustUpdateLocalKey,
                        [](const std::string& v) { GameConfig::set_sMustUpdateLocalKey(v); })
        .StaticProperty("bUseSuperSDK", &GameConfig::bUseSuperSDK)
        .StaticProperty("sOpenComicUrl", &GameConfig::sOpenComicUrl)
        .StaticProperty("m_bHotUpdate", &GameConfig::m_bHotUpdate, &GameConfig::set_m_bHotUpdate)
        .StaticProperty("IsNeedShow", &GameConfig::IsNeedShow)
        .StaticProperty("bChangeChannel", &GameConfig::bChangeChannel, &GameConfig::set_bChangeChannel)
        .StaticProperty("bMustUpdate", &GameConfig::bMustUpdate, &GameConfig::set_bMustUpdate)
        .StaticProperty("m_bCrypt", &GameConfig::m_bCrypt, &GameConfig::set_m_bCrypt)
        .StaticProperty("bUseInHw", &GameConfig::bUseInHw)
        .StaticProperty("bHideTipLow", &GameConfig::bHideTipLow)
        .StaticProperty("bUseDownLoadImage", &GameConfig::bUseDownLoadImage)
        .StaticProperty("bUseChangeHash", &GameConfig::bUseChangeHash)
        .StaticProperty("sHotUpdateIp", &GameConfig::sHotUpdateIp)
        .StaticProperty("sUpdateConfigUrl", &GameConfig::sUpdateConfigUrl)
        .StaticProperty("sChanneUpdateName", &GameConfig::sChanneUpdateName)
        .StaticProperty("sBuildApkName", &GameConfig::sBuildApkName)
        .StaticProperty("sCryptoKEY", &GameConfig::sCryptoKEY)
        .StaticProperty("sCryptoEnd", &GameConfig::sCryptoEnd)
        .StaticFunction("SetServerType", &GameConfig::SetServerType, {"channelType"})
        .StaticFunction("ChangeChannelType", &GameConfig::ChangeChannelType, {"nChannelType"})
        .StaticFunction("GetDecryptAssetBundleName", &GameConfig::GetDecryptAssetBundleName, {"sAssetPath"})
        .StaticFunction("GetEncryptAssetBundleName", &GameConfig::GetEncryptAssetBundleName, {"sAssetPath"})
        .StaticFunction("GetCacheMD5", &GameConfig::GetCacheMD5, {"sName"})
        .StaticFunction("AddCacheMD5",
                        [](const std::string& n, const std::string& md5) { GameConfig::AddCacheMD5(n, md5); },
                        {"sName", "sMd5"});
}

}  // namespace zelua::config
