#pragma once
// Cache files of downloaded addresses under the writable data directory.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace App::UI {

class PathTools {
  public:
    PathTools() = delete;

    // Recognised file kinds; the order decides when an address names several.
    static constexpr std::array<const char*, 8> sufTypes = {"png", "jpg", "apk",  "mp3",
                                                            "ogg", "txt", "json", "zip"};
    static inline std::string platName = "Android";
    static std::string dataPath();

    // The web cache root and the packaged cache root.
    static std::string persistentPath();
    static std::string StreamPath();

    static std::string GetSuffix(std::string_view url);
    // Throws std::invalid_argument for an address without ".".
    static std::string GetFileName(std::string_view url);
    static std::string GetSavePath(std::string_view url, const std::optional<std::string>& sVersion);
    static std::string GetLoadPath(std::string_view url);
    static std::string GetDownPath(std::string_view path);
    static bool SafeClearDir(std::string_view sPath);
    static void CreatePath(std::string_view path);
    static std::string GetAssetOutPath(int target);
};

}  // namespace App::UI
