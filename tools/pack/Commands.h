#pragma once
// The zelua-pack program: `new` and `check` here, the other commands through Main (Pack.h). A game
// folder made by `new` (one holding AssetsPackage/) may stand where a package folder is expected; its
// rules.json and zelua_settings.json are then used unless --rules or --settings name others.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zelua::pack {

struct GameFolder {
    std::string assetsDir;
    std::optional<std::string> rulesFile;
    std::optional<std::string> settingsFile;
    std::optional<std::string> dontAbDir;
};

// `dir` itself when it holds no AssetsPackage/, else the game folder's parts that exist.
GameFolder ResolveGameFolder(const std::string& dir);

int ToolMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zelua::pack
