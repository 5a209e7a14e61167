// A tiny game on the installed framework: an engine, every framework binding, one Lua machine, a few
// frames. Prints what the script saw; exit code 0 only when everything answered.
#include <cstdio>
#include <filesystem>
#include <string>

#include <lua.hpp>

#include "vanto/core/Application.h"
#include "vanto/runtime/Runtime.h"
#include "vanto/script/LuaState.h"
#include "zelua/config/GameConfig.h"
#include "zelua/launch/LaunchScene.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // The first argument, when given, is the folder that holds both data directories. Otherwise a
    // fixed name under the temp directory is used, and nothing here empties it between runs.
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "zelua-outside-game";
    fs::create_directories(root / "persistent");
    fs::create_directories(root / "streaming");
    vanto::Application::set_writablePath((root / "persistent").string());
    vanto::Application::set_packagedPath((root / "streaming").string());

    vanto::Runtime runtime;
    zelua::launch::InstallFrameworkServices();
    vanto::script::LuaState lua;
    // The listener is invoked by hand, so frames is already 100 before the engine has stepped.
    lua.DoString(R"(
        frames = 0
        local go = VantoEngine.GameObject.New('outside')
        local button = go:AddComponent(VantoEngine.UI.Button)
        button.onClick:AddListener(function() frames = frames + 100 end)
        button.onClick:Invoke()
        hashed = NSGameConfig.GameConfig.GetEncryptAssetBundleName('lua/main.assetbundle')
        found = VantoEngine.GameObject.Find('outside') == go
    )", "outside");
    runtime.engine().Step(3);
    // The second chunk still sees the globals of the first. Three steps give 100 + 3 = 103, the
    // value the exit code asks for.
    lua.DoString("frames = frames + VantoEngine.Time.frameCount", "outside");

    lua_State* L = lua.L();
    lua_getglobal(L, "frames");
    long long frames = lua_tointeger(L, -1);
    lua_getglobal(L, "hashed");
    std::string hashed = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_getglobal(L, "found");
    bool found = lua_toboolean(L, -1);
    // Each lua_getglobal pushed one value. The string was copied out first, because Lua's pointer
    // is only good while the value stays reachable.
    lua_pop(L, 3);

    std::string expected = NSGameConfig::GameConfig::GetEncryptAssetBundleName("lua/main.assetbundle");
    std::printf("frames=%lld found=%s hashed=%s\n", frames, found ? "true" : "false", hashed.c_str());
    // The emptiness test keeps two empty names from passing as a match.
    return frames == 103 && found && !hashed.empty() && hashed == expected ? 0 : 1;
}
