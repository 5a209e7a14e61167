#pragma once
// Live reload of a game run from its source folder. Each frame, before the scripts' updates, the
// changes of the package folder are read: a changed Lua module that the game has loaded is run again
// in the running machine and `package.loaded` updated, and the game's GameMain.OnReload(moduleName)
// is told; anything else (configuration, language table, templates, pictures, files added or removed)
// rebuilds the game and restarts Lua on it through the restart the hot update uses. A reload or a
// rebuild that fails keeps the old code running and reports the error.
#include <functional>
#include <memory>
#include <string>

#include "player/DevMode.h"
#include "player/FileWatcher.h"
#include "vanto/core/Object.h"
#include "vanto/core/Routine.h"

namespace zelua::player {

class LiveReload : public vanto::Behaviour {
public:
    // Starts watching; false when the folder cannot be watched.
    bool Watch(const DevGame& game);

    // Told when a reload or a restart has succeeded (an error overlay can go).
    std::function<void()> onRecovered;
    // Told of every batch of changes in the game folder, before they are taken in.
    std::function<void()> onFolderChanged;

    // Runs the module's file again in the running machine; false (the error logged) when it does not
    // compile or fails while running.
    bool ReloadModule(const std::string& moduleName, const std::string& packagePath);

    // The module a package path holds ("Lua/App/GameMain.lua" -> "App.GameMain"), or "" for no module.
    static std::string ModuleOf(const std::string& packagePath);

protected:
    void Update() override;

private:
    vanto::Routine Rebuild();

    DevGame game_;
    std::unique_ptr<FileWatcher> watcher_;
    std::vector<FileWatcher::Change> pending_;  // the changes of a save still under way
    bool rebuildWanted_ = false;
    bool rebuilding_ = false;
};

}  // namespace zelua::player
