#include "player/LiveReload.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "pack/Check.h"
#include "player/PlayerError.h"
#include "vanto/base/Text.h"
#include "vanto/core/Log.h"
#include "vanto/script/LuaState.h"
#include "vanto/script/Stack.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/config/GameConfig.h"
#include "zelua/log/Logger.h"
#include "zelua/lua/LuaUpdater.h"
#include "zelua/lua/ZeluaManager.h"

namespace zelua::player {

namespace fs = std::filesystem;
using AssetBundles::AssetBundleManager;
using zelua::log::Logger;
using zelua::lua::LuaUpdater;
using zelua::lua::ZeluaManager;

namespace {

// Leaves text untouched when the file cannot be opened; binary mode keeps the bytes as they are on
// disk.
bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

vanto::script::LuaState* RunningMachine() {
    ZeluaManager* lua = ZeluaManager::Peek();
    return lua ? lua->GetLuaEnv() : nullptr;
}

// Pushes package, its loaded table and the entry, then pops all three, so the stack is left as it
// was. Only nil counts as not loaded; an entry of false still counts as loaded.
bool IsLoaded(lua_State* L, const std::string& module) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_getfield(L, -1, module.c_str());
    const bool loaded = !lua_isnil(L, -1);
    lua_pop(L, 3);
    return loaded;
}

// A protected call that counts as the machine running (objects it makes are the scripts').
int Run(lua_State* L, int nargs, int nresults, int handler) {
    vanto::script::LuaState::Call call(L);
    return lua_pcall(L, nargs, nresults, handler);
}

// What a step of the rebuild failed on; nullopt when it worked.
template <class Step>
std::optional<std::string> FailureOf(Step&& step) {
    try {
        step();
        return std::nullopt;
    } catch (const PlayerError& e) {
        return std::string(e.what());
    }
}

}  // namespace

// The prefix and the ending take 4 characters each, so a path of 8 or fewer, such as "Lua/.lua",
// has no name left and gives "".
std::string LiveReload::ModuleOf(const std::string& packagePath) {
    constexpr std::string_view folder = "Lua/", ending = ".lua";
    if (packagePath.size() <= folder.size() + ending.size() || packagePath.rfind(folder, 0) != 0 ||
        !vanto::text::EndsWith(packagePath, ending))
        return {};
    // A dot in the inner path would be ambiguous after the replacement below: "Lua/a.b.lua" and
    // "Lua/a/b.lua" would both become "a.b".
    const std::string inner = packagePath.substr(folder.size(), packagePath.size() - folder.size() - ending.size());
    if (inner.find('.') != std::string::npos) return {};  // the loader's name rule could not reach it
    return vanto::text::ReplaceAll(inner, "/", ".");
}

bool LiveReload::Watch(const DevGame& game) {
    game_ = game;
    watcher_ = std::make_unique<FileWatcher>(game.packageDir);
    // The loader reads scripts from the folder once the path map has named them, so a module first
    // required after an edit gets the new text too.
    const std::string root = game.packageDir;
    // The folder is captured by value, so the function does not depend on this object's lifetime.
    // It cuts the 6 characters of ".bytes": "Lua/App/GameMain.lua.bytes" is read from
    // "Lua/App/GameMain.lua". Other endings and unreadable files give nullopt.
    ZeluaManager::scriptSource = [root](const std::string& packagePath) -> std::optional<std::string> {
        if (!vanto::text::EndsWith(packagePath, ".lua.bytes")) return std::nullopt;
        std::string text;
        if (!ReadFile(fs::path(root) / packagePath.substr(0, packagePath.size() - 6), text)) return std::nullopt;
        return text;
    };
    return watcher_->ok();
}

bool LiveReload::ReloadModule(const std::string& moduleName, const std::string& packagePath) {
    vanto::script::LuaState* env = RunningMachine();
    if (!env || !env->alive()) return false;
    std::string text;
    if (!ReadFile(fs::path(game_.packageDir) / packagePath, text)) return false;
    lua_State* L = env->L();
    const int top = lua_gettop(L);
    const std::string chunkName = vanto::text::ReplaceAll(moduleName, ".", "/") + ".lua";
    const std::string at = "@" + chunkName;
    auto fail = [&](const std::string& why) {
        lua_settop(L, top);
        Logger::LogError("script reload failed: " + moduleName + ": " + why + "\nthe old code keeps running");
        return false;
    };
    lua_pushcfunction(L, vanto::script::detail::MessageHandler);
    if (luaL_loadbuffer(L, text.data(), text.size(), at.c_str()) != LUA_OK)
        return fail(lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot be compiled");
    // As require runs a module: its name and where it came from.
    lua_pushstring(L, moduleName.c_str());
    lua_pushstring(L, chunkName.c_str());
    if (Run(L, 2, 1, top + 1) != LUA_OK) return fail(lua_tostring(L, -1) ? lua_tostring(L, -1) : "error");
    if (!lua_isnil(L, -1)) {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        lua_pushvalue(L, -3);
        lua_setfield(L, -2, moduleName.c_str());
    }
    lua_settop(L, top);

    // A reloaded common script may define new per-frame hooks.
    if (LuaUpdater* updater = ZeluaManager::Peek()->luaUpdaterComponent()) updater->Restart(*env);
    vanto::Debug::Log("zelua-player: reloaded " + moduleName + " from " + packagePath);

    lua_pushcfunction(L, vanto::script::detail::MessageHandler);
    lua_getglobal(L, "GameMain");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "OnReload");
        if (lua_isfunction(L, -1)) {
            lua_pushstring(L, moduleName.c_str());
            if (Run(L, 1, 0, top + 1) != LUA_OK) {
                Logger::LogError(vanto::text::Fmt("zeLua exception : {0}\n {1}",
                                                  "GameMain.OnReload: " +
                                                      std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "error"),
                                                  ""));
                lua_settop(L, top);
                return false;
            }
        }
    }
    lua_settop(L, top);
    if (onRecovered) onRecovered();
    return true;
}

void LiveReload::Update() {
    if (!watcher_) return;
    const std::vector<FileWatcher::Change> arrived = watcher_->Poll();
    const bool overflowed = watcher_->TakeOverflow();
    if (overflowed) rebuildWanted_ = true;
    if ((overflowed || !arrived.empty()) && onFolderChanged) onFolderChanged();
    // A save is taken in once its events have stopped for a frame: an editor that writes a new file
    // and renames it over the old one (sed -i) may be seen between the two steps.
    for (const auto& change : arrived) {
        auto same = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const FileWatcher::Change& c) { return c.path == change.path; });
        if (same != pending_.end())
            same->removed = change.removed;
        else
            pending_.push_back(change);
    }
    if (!arrived.empty()) return;
    const std::vector<FileWatcher::Change> changes = std::exchange(pending_, {});
    ZeluaManager* lua = ZeluaManager::Peek();
    AssetBundleManager* mgr = AssetBundleManager::Peek();
    vanto::script::LuaState* env = RunningMachine();
    std::vector<std::pair<std::string, std::string>> modules;  // name, package path
    bool changed = false;
    for (const auto& change : changes) {
        std::error_code ec;
        const bool exists = fs::is_regular_file(fs::path(game_.packageDir) / change.path, ec);
        if (change.removed == exists) continue;  // gone and back
        std::optional<std::string> bundle, asset;
        const std::string packed =
            vanto::text::EndsWith(change.path, ".lua") ? change.path + ".bytes" : change.path;
        const bool mapped = mgr && mgr->MapAssetPath(packed, bundle, asset);
        // Come and gone (an editor's temporary file), or anything else the build did not pack.
        if (change.removed && mgr && !mapped) continue;
        changed = true;
        const std::string module = ModuleOf(change.path);
        if (!module.empty() && !change.removed && mapped)
            modules.emplace_back(module, change.path);
        else
            rebuildWanted_ = true;  // the path map or another bundle changes
    }
    // Before the game has started (or while it restarts) the scripts may have been read already or
    // not yet: whatever changed then is taken in by one rebuild once the game runs.
    if (!lua || !env || !lua->HasGameStart() || rebuilding_) {
        if (changed) rebuildWanted_ = true;
        return;
    }
    if (rebuildWanted_) {
        rebuildWanted_ = false;
        StartCoroutine(Rebuild());
        return;
    }
    for (const auto& [module, path] : modules)
        if (IsLoaded(env->L(), module)) ReloadModule(module, path);
}

vanto::Routine LiveReload::Rebuild() {
    rebuilding_ = true;
    vanto::Debug::Log("zelua-player: the game folder changed; rebuilding and restarting Lua");
    // A restart on a script that does not compile would take the running game down with it.
    if (const auto checked =
            pack::Check({game_.packageDir, NSGameConfig::GameConfig::m_bHotUpdate(), game_.rulesFile});
        checked.HasErrors()) {
        std::string list;
        for (const auto& f : checked.findings)
            if (f.error) list += "\n" + f.text;
        vanto::Debug::LogError("zelua-player: the game folder has problems; the old code keeps running:" + list);
        rebuilding_ = false;
        co_return;
    }
    if (const auto error = FailureOf([this] { BuildDevGame(game_); })) {
        vanto::Debug::LogError("zelua-player: the game folder does not build: " + *error +
                               "\nthe old code keeps running");
        rebuilding_ = false;
        co_return;
    }
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    ZeluaManager* lua = ZeluaManager::Instance();
    co_await mgr->Cleanup();
    if (const auto error = FailureOf([this] { StageDevGame(game_); }))
        vanto::Debug::LogError("zelua-player: cannot stage the rebuilt game: " + *error);
    co_await mgr->Initialize();
    co_await lua->LoadScriptBundles();
    // The restart stops the hotfix first; a game run without the hot update never started one.
    if (vanto::script::LuaState* env = lua->GetLuaEnv(); env && !NSGameConfig::GameConfig::m_bHotUpdate())
        env->DoString("HotfixMain = HotfixMain or {}; HotfixMain.Stop = HotfixMain.Stop or function() end",
                      "zelua-player");
    lua->Restart();
    if (NSGameConfig::GameConfig::m_bHotUpdate()) lua->StartHotfix(false);
    lua->StartGame(lua->gameLaunchObject());
    vanto::Debug::Log("zelua-player: Lua restarted on the rebuilt game");
    rebuilding_ = false;
    if (onRecovered) onRecovered();
}

}  // namespace zelua::player
