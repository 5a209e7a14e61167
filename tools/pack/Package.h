#pragma once
// The package as a build reads it: which files of a package folder are packed, under which package
// path, and which of them are pictures. `check` reads the same list, so what it passes the build packs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelua::pack {

enum class PackKind { Subtree, Children, Files };

struct Rule {
    std::string path;  // package path of a folder ("" is the root)
    PackKind kind;
};

// The bundle rules of a rules file; fails (PackError) on a file that is not one.
std::vector<Rule> LoadRules(const std::string& file);

struct PackageFile {
    std::string path;            // package path
    std::filesystem::path file;  // read from here
};

struct PackageListing {
    std::vector<PackageFile> files;     // bytewise package path order
    std::vector<std::string> leftOut;   // hidden, backup and swap files no rule names ("a/" for a folder)
    std::vector<std::string> warnings;  // links that lead nowhere packable
    std::vector<std::string> refused;   // what cannot be packed at all, one message each
};

PackageListing ListPackage(const std::filesystem::path& root, const std::vector<Rule>& rules);

// Names editors and tools leave beside the files: "Title.lua~", "Title.lua.swp", "Title.lua.bak",
// "#Title.lua#", and hidden names (".luarc.json", ".git").
bool IsHiddenOrBackupName(std::string_view name);

// Whether the build packs the file as a picture (by its extension).
bool IsPicture(const std::filesystem::path& file);
// Why a picture cannot be packed, or nullopt.
std::optional<std::string> PictureProblem(const std::filesystem::path& file);
// Whether the build packs the file as a sound clip (.ogg, .mp3), and why it cannot, or nullopt.
bool IsSound(const std::filesystem::path& file);
std::optional<std::string> SoundProblem(const std::filesystem::path& file);

}  // namespace zelua::pack
