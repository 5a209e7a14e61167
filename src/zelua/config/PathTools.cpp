/*
 * Maps download addresses to files of a web cache under the writable folder. GetSavePath is the
 * centre: it joins the kind from GetSuffix and the bare name from GetFileName, creates the folder
 * and returns the path, which GetLoadPath turns into a file address. Nothing is remembered between
 * calls, so the same address and version give the same path as long as the writable folder stays
 * the same.
 */
#include "zelua/config/PathTools.h"

#include <filesystem>
#include <stdexcept>

#include "vanto/base/Path.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "zelua/config/GameUtility.h"

using zelua::config::GameUtility;

namespace App::UI {

std::string PathTools::dataPath() {
    return "jar:file://" + vanto::Application::dataPath() + "!/assets/";
}

std::string PathTools::persistentPath() {
    return vanto::Application::writablePath() + "/WebCache";
}

std::string PathTools::StreamPath() {
    return vanto::path::Combine(vanto::Application::packagedPath(), "Cache");
}

std::string PathTools::GetSuffix(std::string_view url) {
    const auto pieces = vanto::text::Split(url, '.');
    // Kinds form the outer loop, so the order of sufTypes wins over the position in the address.
    // The substring test also accepts a piece such as "png?v=1" as "png".
    for (const char* kind : sufTypes)
        for (const auto& piece : pieces)
            if (piece.find(kind) != std::string::npos) return kind;
    return "";
}

std::string PathTools::GetFileName(std::string_view url) {
    const auto pieces = vanto::text::Split(url, '.');
    if (pieces.size() < 2)
        throw std::invalid_argument("PathTools.GetFileName: the address has no \".\": " + std::string(url));
    // "host/a/icon.png" splits into "host/a/icon" and "png"; the last "/" part of the former gives
    // "icon".
    return vanto::text::Split(pieces[pieces.size() - 2], '/').back();
}

std::string PathTools::GetSavePath(std::string_view url, const std::optional<std::string>& sVersion) {
    const std::string kind = GetSuffix(url);
    std::string folder = vanto::path::Combine(persistentPath(), kind);
    if (sVersion && !sVersion->empty()) folder += "/" + *sVersion + "/";
    // Asking for a path touches the disk: the folder is made here so that the caller can write the
    // file at once.
    CreatePath(folder);
    return vanto::path::Combine(folder, GetFileName(url) + "." + kind);
}

std::string PathTools::GetLoadPath(std::string_view url) {
    return "file:///" + GetSavePath(url, std::nullopt);
}

std::string PathTools::GetDownPath(std::string_view path) {
    return "file://" + std::string(path);
}

bool PathTools::SafeClearDir(std::string_view sPath) {
    std::string folder = persistentPath();
    if (!sPath.empty()) folder += "/" + std::string(sPath);
    return GameUtility::SafeClearDir(folder);
}

void PathTools::CreatePath(std::string_view path) {
    const std::filesystem::path p{std::string(path)};
    std::error_code ec;
    // The error code keeps the test from throwing; create_directories still throws when it fails.
    if (!std::filesystem::is_directory(p, ec)) std::filesystem::create_directories(p);
}

std::string PathTools::GetAssetOutPath(int target) {
    switch (target) {
        case 5:   // desktop Windows
        case 13:  // Android
            return StreamPath() + "/Android/";
        case 9:  // iOS
            return StreamPath() + "/IOS/";
        default:
            return "";
    }
}

}  // namespace App::UI
