#pragma once
// Running a game from its source folder: the folder is packed with the same rules, path map and names
// as a release build into a work folder, and the player runs on that, with live reload on top.
#include <optional>
#include <string>

#include "player/PlayerOptions.h"

namespace zelua::player {

struct DevGame {
    std::string gameDir;     // absolute
    std::string packageDir;  // the AssetsPackage folder (the game folder itself when it has none)
    std::optional<std::string> rulesFile;
    std::optional<std::string> dontAbDir;
    std::string settingsFile;  // the game's own, or the development default kept in the work folder
    std::string workDir;       // build output, staged resources, the default writable data
    std::string buildDir;
    std::string streamingDir;
    std::string persistentDir;
    std::string channel;
    std::optional<std::string> updateHost;
};

// The folders and settings of `--dev`. Each of these throws PlayerError when it cannot be done.
DevGame ResolveDevGame(const PlayerOptions& options);

// Builds the package into the build folder (nothing staged when it fails).
void BuildDevGame(const DevGame& game);
// Copies the build into the packaged resources folder.
void StageDevGame(const DevGame& game);

}  // namespace zelua::player
