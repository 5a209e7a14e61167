#pragma once
// The package as a build reads it: which files of a package folder are packed, under which package
// path, and which of them are pictures. `check` reads the same list, so what it passes the build packs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/core/Math.h"

namespace zelua::pack {

enum class PackKind { Subtree, Children, Files };

struct Rule {
    std::string path;  // package path of a folder ("" is the root)
    PackKind kind;
};

// Pictures below `path` are packed onto shared pages, one set of pages per bundle.
struct AtlasRule {
    std::string path;
    int maxSize = 2048;  // page side at most, in pixels
    int padding = 2;     // between pictures, filled with their edge pixels
};

// How pictures at or below `path` are cut as sprites: pivot, size and the border for nine-slicing.
struct SpriteRule {
    std::string path;
    vanto::Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    vanto::Vector4 border{};  // left, bottom, right, top
};

struct Rules {
    std::vector<Rule> bundles;
    std::vector<AtlasRule> atlases;
    std::vector<SpriteRule> sprites;
};

// The rules of a rules file; fails (PackError) on a file that is not one.
Rules LoadRules(const std::string& file);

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
// The same for fonts (.ttf, .otf, .ttc).
bool IsFont(const std::filesystem::path& file);
std::optional<std::string> FontProblem(const std::filesystem::path& file);

}  // namespace zelua::pack
