// Configuration, server and channel types, and file helpers for scripts.
#include "zelua/config/Bindings.h"

#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/PathTools.h"

namespace zelua::config {

using vanto::script::Registry;

namespace {


// Class constants as read-only static properties.
template <class B>
B& Constant(B& b, const std::string& name, const char* value) {
    // The lambda copies the pointer, not the characters, so `value` must stay valid as long as the
    // property can be read; the constants passed below are static class members. Each read builds
    // a new string, and no setter is given, so scripts cannot assign the property.
    return b.StaticProperty(name, [value] { return std::string(value); });
}

// Publishes the server and channel enums and then GameConfig. The quoted names are what scripts
// depend on: renaming one breaks the scripts that use it, while the C++ member behind it can be
// renamed freely.
void BindConfig(Registry& reg) {
    using NSGameConfig::GameConfig;
    using NSGameConfig::ServerType;
    auto st = reg.Enum<ServerType>("NSGameConfig.ServerType");
    // The values come from the server type table, which BuildSettings also uses to check its
    // suffix names, so a new row reaches scripts without a change here.
    for (const auto& row : NSGameConfig::ServerTypes::All()) st.Value(row.name, row.type);
    auto ct = reg.Enum<GameChannel::ChannelType>("GameChannel.ChannelType");
    // Filled from the channel table in the same way. Scripts see row.name; the keys of the
    // "channels" section in the build settings are row.channelClass, a different text.
    for (const auto& row : GameChannel::ChannelTypes::All()) ct.Value(row.name, row.type);

    auto c = reg.Class<GameConfig>("NSGameConfig.GameConfig");
    // These entries bind the address of a static member, so a script works on the variable itself
    // and no accessor runs. Some settings can be reached both ways: _bCacheAsset is the variable,
    // bCacheAsset further down goes through its getter and setter. Logic added to an accessor is
    // therefore not run for scripts that use the underscored field.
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
    // The two default subkeys are fixed texts and get no setter, unlike sChangeChannelKey and
    // sMustUpdateKey above, which are bound as fields.
    Constant(c, "sDefaultSubKey", GameConfig::sDefaultSubKey);
    Constant(c, "sDefaultMustUpdateSubKey", GameConfig::sDefaultMustUpdateSubKey);
    // Properties go through functions. Those given two can be read and assigned; those given one,
    // such as bUseSuperSDK or sHotUpdateIp, are read-only for scripts. The two string setters are
    // wrapped so that the binder sees a plain const std::string& parameter, and the wrapper around
    // AddCacheMD5 returns nothing to the script. The names in braces label the parameters and must
    // follow their order.
    c.StaticProperty("bUseAppendHashToAssetBundleName", &GameConfig::bUseAppendHashToAssetBundleName,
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

// Publishes the file helpers and PathTools. Most entries go through a small lambda with plain
// string or vector parameters: the binder gets one exact signature, and overloads, default
// arguments and conversions of the C++ function are settled inside the lambda. A function bound by
// its address, such as GetAssetOutPath, must have a signature that the binder can handle itself.
void BindFiles(Registry& reg) {
    using Bytes = std::vector<std::uint8_t>;
    // Registered under a bare name, unlike the dotted names used for GameConfig and PathTools.
    auto g = reg.Class<GameUtility>("GameUtility");
    Constant(g, "AssetsFolderName", GameUtility::AssetsFolderName);
    // The Safe entries return whatever the helper returns, so a script can look at the outcome.
    // DeleteDirectory and the two entries that create directories when needed return nothing to
    // the script, so a change in the result of those helpers would not be noticed there.
    g.StaticFunction(
         "SafeWriteAllBytes",
         [](const std::string& f, const Bytes& b) { return GameUtility::SafeWriteAllBytes(f, b); },
         {"outFile", "outBytes"})
        .StaticFunction("SafeWriteAllLines",
                        [](const std::string& f, const std::vector<std::string>& l) {
                            return GameUtility::SafeWriteAllLines(f, l);
                        },
                        {"outFile", "outLines"})
        .StaticFunction(
            "SafeWriteAllText",
            [](const std::string& f, const std::string& t) { return GameUtility::SafeWriteAllText(f, t); },
            {"outFile", "text"})
        .StaticFunction("SafeReadAllBytes",
                        [](const std::string& f) { return GameUtility::SafeReadAllBytes(f); }, {"inFile"})
        .StaticFunction("SafeReadAllLines",
                        [](const std::string& f) { return GameUtility::SafeReadAllLines(f); }, {"inFile"})
        .StaticFunction("SafeReadAllText",
                        [](const std::string& f) { return GameUtility::SafeReadAllText(f); }, {"inFile"})
        .StaticFunction("SafeClearDir", [](const std::string& p) { return GameUtility::SafeClearDir(p); },
                        {"folderPath"})
        .StaticFunction("SafeDeleteDir", [](const std::string& p) { return GameUtility::SafeDeleteDir(p); },
                        {"folderPath"})
        .StaticFunction("SafeDeleteFile", [](const std::string& p) { return GameUtility::SafeDeleteFile(p); },
                        {"filePath"})
        .StaticFunction(
            "SafeRenameFile",
            [](const std::string& a, const std::string& b) { return GameUtility::SafeRenameFile(a, b); },
            {"sourceFileName", "destFileName"})
        .StaticFunction(
            "SafeCopyFile",
            [](const std::string& a, const std::string& b) { return GameUtility::SafeCopyFile(a, b); },
            {"fromFile", "toFile"})
        .StaticFunction("DeleteDirectory", [](const std::string& p) { GameUtility::DeleteDirectory(p); },
                        {"dirPath"})
        .StaticFunction("CheckFileAndCreateDirWhenNeeded",
                        [](const std::string& p) { GameUtility::CheckFileAndCreateDirWhenNeeded(p); },
                        {"filePath"})
        .StaticFunction("CheckDirAndCreateWhenNeeded",
                        [](const std::string& p) { GameUtility::CheckDirAndCreateWhenNeeded(p); },
                        {"folderPath"})
        .StaticFunction("IsHasFile", [](const std::string& p) { return GameUtility::IsHasFile(p); },
                        {"filePath"})
        .StaticFunction("FormatToVantoPath",
                        [](const std::string& p) { return GameUtility::FormatToVantoPath(p); }, {"path"})
        .StaticFunction("FormatToSysFilePath",
                        [](const std::string& p) { return GameUtility::FormatToSysFilePath(p); }, {"path"})
        .StaticFunction("FullPathToAssetPath",
                        [](const std::string& p) { return GameUtility::FullPathToAssetPath(p); },
                        {"full_path"})
        .StaticFunction("GetFileExtension",
                        [](const std::string& p) { return GameUtility::GetFileExtension(p); }, {"path"})
        .StaticFunction("GetSpecifyFilesInFolder",
                        [](const std::string& p, const std::string& pattern) {
                            // GetSpecifyFilesInFolder is registered twice under one name: this
                            // form takes a pattern, the next one a list of extensions and a flag.
                            // Passing a string_view selects the pattern overload in C++. The view
                            // points into `pattern`, so it is valid only during this call and the
                            // helper must not keep it.
                            return GameUtility::GetSpecifyFilesInFolder(p, std::string_view(pattern));
                        },
                        {"path", "pattern"})
        .StaticFunction("GetSpecifyFilesInFolder",
                        [](const std::string& p, std::optional<std::vector<std::string>> ext,
                           std::optional<bool> exclude) {
                            // A missing list is handed on as an empty optional, which is not the
                            // same as a list without elements. A missing flag becomes false, so a
                            // call with only a path and extensions does not ask for exclusion.
                            return GameUtility::GetSpecifyFilesInFolder(p, ext, exclude.value_or(false));
                        },
                        {"path", "extensions", "exclude"})
        .StaticFunction("GetAllFilesInFolder",
                        [](const std::string& p) { return GameUtility::GetAllFilesInFolder(p); }, {"path"})
        .StaticFunction("GetAllDirsInFolder",
                        [](const std::string& p) { return GameUtility::GetAllDirsInFolder(p); }, {"path"})
        .StaticFunction(
            "WildcardMatch",
            [](const std::string& n, const std::string& p) { return GameUtility::WildcardMatch(n, p); },
            {"name", "pattern"});

    using App::UI::PathTools;
    // sufTypes is copied into a new vector at each call of its getter, so a script that changes
    // the list it received leaves the C++ table alone. platName is bound as the variable itself,
    // while the three path properties have a getter and no setter.
    reg.Class<PathTools>("App.UI.PathTools")
        .StaticProperty(
            "sufTypes",
            [] { return std::vector<std::string>(PathTools::sufTypes.begin(), PathTools::sufTypes.end()); })
        .StaticField("platName", &PathTools::platName)
        .StaticProperty("dataPath", &PathTools::dataPath)
        .StaticProperty("persistentPath", &PathTools::persistentPath)
        .StaticProperty("StreamPath", &PathTools::StreamPath)
        .StaticFunction("GetSuffix", [](const std::string& u) { return PathTools::GetSuffix(u); }, {"url"})
        .StaticFunction("GetFileName", [](const std::string& u) { return PathTools::GetFileName(u); },
                        {"url"})
        .StaticFunction("GetSavePath",
                        [](const std::string& u, const std::optional<std::string>& v) {
                            // An absent sVersion is passed on as an empty optional, so GetSavePath
                            // can tell "no version" from an empty text; replacing it with "" here
                            // would lose that difference.
                            return PathTools::GetSavePath(u, v);
                        },
                        {"url", "sVersion"})
        .StaticFunction("GetLoadPath", [](const std::string& u) { return PathTools::GetLoadPath(u); },
                        {"url"})
        .StaticFunction("GetDownPath", [](const std::string& p) { return PathTools::GetDownPath(p); },
                        {"path"})
        .StaticFunction("SafeClearDir", [](const std::string& p) { return PathTools::SafeClearDir(p); },
                        {"sPath"})
        .StaticFunction("CreatePath", [](const std::string& p) { PathTools::CreatePath(p); }, {"path"})
        .StaticFunction("GetAssetOutPath", &PathTools::GetAssetOutPath, {"target"});
}

}  // namespace

// The single entry point for this subsystem's script classes. The two helpers register separate
// classes and neither uses what the other adds. A new class belongs in one of them, or in a
// further helper called from here. No flag records that registration has happened, so repeated
// calls rely on how the registry treats names it already holds.
void RegisterBindings(Registry& reg) {
    BindConfig(reg);
    BindFiles(reg);
}

}  // namespace zelua::config
