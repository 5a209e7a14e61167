#include "zelua/config/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/config/GameUtility.h"

namespace zelua::config {

void BindGameUtility(vanto::script::Registry& reg) {
    using Bytes = std::vector<std::uint8_t>;
    auto g = reg.Class<GameUtility>("GameUtility");
    g.StaticProperty("AssetsFolderName", [] { return std::string(GameUtility::AssetsFolderName); })
        .StaticFunction(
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
                            return GameUtility::GetSpecifyFilesInFolder(p, std::string_view(pattern));
                        },
                        {"path", "pattern"})
        .StaticFunction("GetSpecifyFilesInFolder",
                        [](const std::string& p, std::optional<std::vector<std::string>> ext,
                           std::optional<bool> exclude) {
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
}

}  // namespace zelua::config
