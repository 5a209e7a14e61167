#pragma once
// File and folder operations for the framework and the scripts. The Safe* operations never throw: they
// log a failure and report it by their result.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelua::config {

class GameUtility {
  public:
    GameUtility() = delete;

    static constexpr const char* AssetsFolderName = "Assets";

    // Writes replace the file as a whole (temporary file, then rename), so a crash leaves the old file.
    static bool SafeWriteAllBytes(std::string_view outFile, std::span<const std::uint8_t> outBytes);
    static bool SafeWriteAllLines(std::string_view outFile, const std::vector<std::string>& outLines);
    static bool SafeWriteAllText(std::string_view outFile, std::string_view text);
    // Removes, in the folder and its sub-folders, the temporary files that writes of processes no longer
    // running left behind (a kill between creating and renaming one); returns how many.
    static int RemoveAbandonedTempFiles(std::string_view folderPath);
    static std::optional<std::vector<std::uint8_t>> SafeReadAllBytes(std::string_view inFile);
    static std::optional<std::vector<std::string>> SafeReadAllLines(std::string_view inFile);
    static std::optional<std::string> SafeReadAllText(std::string_view inFile);
    static bool SafeClearDir(std::string_view folderPath);
    static bool SafeDeleteDir(std::string_view folderPath);
    static bool SafeDeleteFile(std::string_view filePath);
    static bool SafeRenameFile(std::string_view sourceFileName, std::string_view destFileName);
    static bool SafeCopyFile(std::string_view fromFile, std::string_view toFile);

    // Depth first: the files of the folder, its sub-folders, then the folder. Throws on failure.
    static void DeleteDirectory(std::string_view dirPath);
    static void CheckFileAndCreateDirWhenNeeded(std::string_view filePath);
    static void CheckDirAndCreateWhenNeeded(std::string_view folderPath);
    static bool IsHasFile(std::string_view filePath);

    static std::string FormatToVantoPath(std::string_view path);
    static std::string FormatToSysFilePath(std::string_view path);
    // "Assets/..." for a path inside the application's data folder, else null.
    static std::optional<std::string> FullPathToAssetPath(std::string_view full_path);
    // The extension with its dot, lower-cased; "" when there is none.
    static std::string GetFileExtension(std::string_view path);

    // Every file under the folder, recursively; null for an empty path. Throws when the folder cannot
    // be listed. With `extensions` null: all files; else those whose extension is (or, with `exclude`,
    // is not) in the list.
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(
        std::string_view path, const std::optional<std::vector<std::string>>& extensions, bool exclude);
    // Every file under the folder, recursively, whose name matches a wildcard pattern ("*", "?").
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(std::string_view path,
                                                                           std::string_view pattern);
    static std::optional<std::vector<std::string>> GetAllFilesInFolder(std::string_view path);
    static std::vector<std::string> GetAllDirsInFolder(std::string_view path);

    // Whether `name` matches `pattern`, where "*" stands for any run of characters and "?" for one.
    static bool WildcardMatch(std::string_view name, std::string_view pattern);
};

}  // namespace zelua::config
