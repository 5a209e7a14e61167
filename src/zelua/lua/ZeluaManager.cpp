/*
 * Owns the game's Lua machine and takes it from creation through hot-fix and game start to
 * per-frame upkeep, restart and disposal. Modules and configs are looked up among assets already
 * cached, so LoadScriptBundles has to finish before OnInit, StartHotfix and StartGame unless a
 * script source supplies the text. Replacing or closing the machine while a script runs is put off
 * to a posted main-thread task. Chunks run through RunChunk, which logs errors instead of
 * throwing, so a failing script does not stop the steps that follow.
 */
#include "zelua/lua/ZeluaManager.h"


#include "vanto/assets/Asset.h"
#include "vanto/base/Trace.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/script/Bind.h"
#include "vanto/script/LuaState.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/ReleaseTrial.h"
#include "zelua/config/GameConfig.h"
#include "zelua/log/Logger.h"
#include "zelua/lua/LuaUpdater.h"

using AssetBundles::AssetBundleManager;
using zelua::log::Logger;

namespace zelua::lua {

// Constructor and destructor are defined where LuaState.h is included, as destroying the machine
// held by luaEnv needs its complete type.
ZeluaManager::ZeluaManager() = default;
ZeluaManager::~ZeluaManager() = default;

void ZeluaManager::Init() {
    // InitLuaEnv would replace the machine, which must not happen under a running script; the
    // posted call then does the whole method from the start.
    if (AtSafePoint(&ZeluaManager::Init)) return;
    MonoSingleton<ZeluaManager>::Init();
    assetbundleName_ =
        AssetBundles::AssetBundleUtility::AssetBundlePathToAssetBundleName(luaAssetbundleAssetName).value_or("");
    configAssetbundleName_ =
        AssetBundles::AssetBundleUtility::AssetBundlePathToAssetBundleName(configAssetbundleAssetName).value_or("");
    vanto::Application::set_targetFrameRate(60);
    InitLuaEnv();
}

// Assigning the new machine destroys an earlier one. Both flags describe the current machine, so
// they start again at false, and code that needs the old values must read them first.
void ZeluaManager::InitLuaEnv() {
    luaEnv = std::make_unique<vanto::script::LuaState>();
    hasGameStart_ = false;
    hotfixStarted_ = false;
    luaEnv->AddModuleLoader([this](std::string& name) { return CustomLoader(name); });
    luaEnv->AddBuiltin("cjson", [](vanto::script::LuaState& state) {
        Logger::Log("trw;Loadcjson;s");
        int n = state.OpenCjson();
        Logger::Log("trw;Loadcjson:{0:G}", n);
        return n;
    });
}

// Rewrites the name in place, so the caller sees the path too. "App.GameMain" becomes
// "App/GameMain.lua" and is looked up as "App/GameMain.lua.bytes" below the Lua bundle's folder.
std::optional<std::string> ZeluaManager::CustomLoader(std::string& filepath) {
    filepath = vanto::text::ReplaceAll(filepath, ".", "/") + ".lua";
    return LookupText(vanto::text::Fmt("{0}/{1}.bytes", luaAssetbundleAssetName, filepath), "lua script",
                      "lua", scriptSource);
}

// Maps the path to an asset name, then asks `source` if there is one, then the asset cache. It
// starts no loading itself, which is why the bundles must be loaded beforehand.
std::optional<std::string> ZeluaManager::LookupText(const std::string& assetPath, const char* what,
                                                    const char* bundleKind, const ScriptSource& source) {
    std::optional<std::string> bundle, assetName;
    auto* mgr = AssetBundleManager::Instance();
    if (!mgr->MapAssetPath(assetPath, bundle, assetName) || !assetName) {
        Logger::LogError("MapAssetPath failed : " + assetPath);
        return std::nullopt;
    }
    // A source without this asset returns nothing, and the search goes on in the cache.
    if (source)
        if (auto text = source(*assetName)) return text;
    // The cast gives null for an asset that is not cached and for one that is not text, so both
    // end in the same message.
    auto asset = std::dynamic_pointer_cast<vanto::TextAsset>(mgr->GetAssetCache(*assetName));
    if (asset) return asset->text();
    Logger::LogError(std::string("Load ") + what + " failed : " + assetPath + ", You should preload " +
                     bundleKind + " assetbundle first!!!");
    return std::nullopt;
}

std::optional<std::string> ZeluaManager::LoadConfig(std::string& sFileName) {
    return LookupText("Config/" + sFileName + ".json", "config", "config");
}

// A missing language file gives an empty string, after LookupText has logged it.
std::string ZeluaManager::GetLanguageConfig() {
    return LookupText(vanto::text::Fmt("{0}/{1}.json", configAssetbundleAssetName, "Language"), "config",
                      "config")
        .value_or("");
}

void ZeluaManager::SafeDoString(const std::string& scriptContent) { RunChunk(scriptContent); }

// Returns the error's message, or nothing on success. It also returns nothing when there is no
// machine, so a caller that must tell these apart checks luaEnv first, as StartGame does.
std::optional<std::string> ZeluaManager::RunChunk(const std::string& scriptContent) {
    if (!luaEnv) return std::nullopt;
    try {
        luaEnv->DoString(scriptContent, "chunk");
    } catch (const vanto::script::LuaError& e) {
        Logger::LogError(vanto::text::Fmt("zeLua exception : {0}\n {1}", e.message(), e.traceback()));
        return e.message();
    } catch (const std::exception& e) {
        Logger::LogError(vanto::text::Fmt("zeLua exception : {0}\n {1}", e.what(), ""));
        return std::string(e.what());
    }
    return std::nullopt;
}

// Looks first and calls second, so a hook the scripts leave out is skipped without an error in the
// log.
void ZeluaManager::SafeCallOptionalHook(const char* table, const char* hook) {
    if (!luaEnv) return;
    lua_State* L = luaEnv->L();
    const int top = lua_gettop(L);
    bool defined = false;
    // Raw look-ups: a strict-globals metatable must not raise outside the protected call below.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, table);
    if (lua_rawget(L, -2) == LUA_TTABLE) {
        lua_pushstring(L, hook);
        // A table with a metatable may supply the hook through it: call and see.
        defined = lua_rawget(L, -2) != LUA_TNIL || lua_getmetatable(L, -2);
    } else {
        defined = lua_type(L, -1) != LUA_TNIL;  // not a table: calling it reports what it is
    }
    // The look-ups leave a varying number of values behind, so the stack is reset to the saved
    // height rather than popped by count.
    lua_settop(L, top);
    if (defined) SafeDoString(vanto::text::Fmt("{0}.{1}()", table, hook));
}

void ZeluaManager::LoadScript(const std::string& scriptName) { SafeDoString(vanto::text::Fmt("require('{0}')", scriptName)); }

// require runs a module once and then answers from package.loaded; clearing the entry makes it run
// again. Globals set by the earlier run stay until the new run overwrites them.
void ZeluaManager::ReloadScript(const std::string& scriptName) {
    SafeDoString(vanto::text::Fmt("package.loaded['{0}'] = nil", scriptName));
    LoadScript(scriptName);
}

// Also runs after each restart, so an updater component already on the object is reused and only
// pointed at the new machine.
void ZeluaManager::OnInit() {
    if (!luaEnv) return;
    LoadScript(commonMainScriptName);
    luaUpdater = gameObject()->GetComponent<LuaUpdater>();
    if (!luaUpdater) luaUpdater = gameObject()->AddComponent<LuaUpdater>();
    luaUpdater->Restart(*luaEnv);
}

void ZeluaManager::StartHotfix(bool restart) {
    if (!luaEnv) return;
    if (restart) {
        StopHotfix();
        ReloadScript(hotfixMainScriptName);
    } else {
        LoadScript(hotfixMainScriptName);
    }
    SafeDoString("HotfixMain.Start()");
    // Set even if Start failed, so a later Restart still gives HotfixMain.Stop a chance to clean
    // up.
    hotfixStarted_ = true;
}

void ZeluaManager::StopHotfix() { SafeCallOptionalHook("HotfixMain", "Stop"); }

void ZeluaManager::StartGame(vanto::GameObject* gameLaunch) {
    // Kept before the machine is checked, because a requested restart and DestroyGameLaunch use it
    // later.
    oGameLaunch = gameLaunch;
    if (!luaEnv) return;
    std::optional<std::string> error = RunChunk(vanto::text::Fmt("require('{0}')", gameMainScriptName));
    // Start is called only if the module loaded; otherwise the first error would be hidden by a
    // second one about GameMain.
    if (!error) error = RunChunk("GameMain.Start()");
    // Set even after an error, so the level and quit hooks still run and a requested restart
    // starts the game again.
    hasGameStart_ = true;
    AssetBundles::ReleaseTrial::OnGameStarted(error);
}

// Loads the script bundle and then the config bundle, reporting 0 and 1. `loaded` is taken by
// value because the coroutine outlives the call. The report also comes when no loader was
// returned, so it marks a finished step, not a successful load.
vanto::Routine ZeluaManager::LoadScriptBundles(std::function<void(int)> loaded) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    const std::string names[] = {assetbundleName_, configAssetbundleName_};
    for (int i = 0; i < 2; ++i) {
        mgr->SetAssetBundleResident(names[i], true);
        if (auto loader = mgr->LoadAssetBundleAsync(names[i])) {
            co_await loader;
            loader->Dispose();
        }
        if (loaded) loaded(i);
    }
}

void ZeluaManager::Restart() {
    if (luaEnv && luaEnv->running()) {
        // Closing the machine under the running script would pull its stack away.
        if (restartPending_) return;
        // Several requests from the same running script collapse into one posted restart.
        restartPending_ = true;
        // The handle lets the posted task find out that the manager is gone by the time it runs.
        vanto::MainThread::Post([self = vanto::Handle<ZeluaManager>(this)] {
            if (ZeluaManager* m = self.get()) m->RunRequestedRestart();
        });
        return;
    }
    // Clearing the flag here makes a restart task still waiting in the queue return without doing
    // anything.
    restartPending_ = false;
    // Only a hotfix entry this machine started has anything to stop (a build without the hot update
    // never starts one, and its machine has no HotfixMain).
    if (hotfixStarted_) StopHotfix();
    Dispose();
    InitLuaEnv();
    OnInit();
}

// True means the action was posted and the caller must return at once. Unlike Restart this keeps
// no pending flag, so two calls post two actions.
bool ZeluaManager::AtSafePoint(void (ZeluaManager::*action)()) {
    if (!luaEnv || !luaEnv->running()) return false;
    vanto::MainThread::Post([self = vanto::Handle<ZeluaManager>(this), action] {
        if (ZeluaManager* m = self.get()) (m->*action)();
    });
    return true;
}

void ZeluaManager::RunRequestedRestart() {
    if (!restartPending_) return;  // the framework restarted the machine in the meantime
    // Read before Restart, whose InitLuaEnv sets the flag back to false.
    const bool gameStarted = hasGameStart_;
    Restart();
    // Restart brings back only the common script. The new machine has no hot-fix module to stop or
    // reload, hence false.
    if (NSGameConfig::GameConfig::m_bHotUpdate()) StartHotfix(false);
    if (gameStarted) StartGame(oGameLaunch.get());
}

void ZeluaManager::StartGameLanguage(const std::string& sJson) {
    if (!luaEnv) return;
    LoadScript(gameMainScriptName);
    // The function is a global, so the game's main module is loaded first to give it the chance to
    // define it.
    auto fn = vanto::script::GetFunction<void(std::string)>(*luaEnv, "ZeLuaCallLuaInitLanguage");
    if (!fn) {
        Logger::Log("Lua层的解析fail");
        return;
    }
    Logger::Log("Lua层的解析success");
    try {
        fn(sJson);
    } catch (const vanto::script::LuaError& e) {
        Logger::LogError(vanto::text::Fmt("zeLua exception : {0}\n {1}", e.message(), e.traceback()));
    }
}

void ZeluaManager::FullGc() {
    if (!luaEnv) return;
    vanto::trace::Scope scope("full garbage collection", "lua");
    luaEnv->FullGc();
}

void ZeluaManager::DestroyGameLaunch() {
    // The handle gives null if the object is already gone, so a second call does no harm.
    if (auto* go = oGameLaunch.get()) vanto::Object::Destroy(go);
    oGameLaunch = nullptr;
}

bool ZeluaManager::IsIosPlatform() { return vanto::Application::platform() == vanto::RuntimePlatform::IPhonePlayer; }

void ZeluaManager::Dispose() {
    if (AtSafePoint(&ZeluaManager::Dispose)) return;
    // The updater lets go of the machine before it is closed.
    if (luaUpdater && !luaUpdater->IsDestroyed()) luaUpdater->OnDispose();
    if (!luaEnv) return;
    // Read now because the second clean-up below needs the id after luaEnv has been reset.
    const int creator = luaEnv->creatorId();
    vanto::Engine* engine = vanto::Engine::Current();
    // The scripts' objects go first, while the machine can still answer their destruction hooks.
    if (engine) engine->DestroyObjectsMadeBy(creator);
    try {
        luaEnv->Dispose();
        luaEnv.reset();
    } catch (const std::exception& e) {
        Logger::LogError(vanto::text::Fmt("zeLua exception : {0}\n {1}", e.what(), ""));
    }
    if (engine) engine->DestroyObjectsMadeBy(creator);  // any made by those hooks
}

void ZeluaManager::Update() {
    // Runs even without a Lua machine.
    AssetBundles::ReleaseTrial::Tick();
    if (!luaEnv) return;
    luaEnv->Tick();
    int frame = vanto::Time::frameCount();
    // Frame 0 is excluded because 0 % n is 0 for any n. With an interval of 100, a full collection
    // would run at frames 100, 200 and so on.
    if (frame > 0 && frame % nMaxFrantCollectGC == 0) FullGc();
}

void ZeluaManager::OnLevelWasLoaded(int) {
    // Scenes loaded before the game has started do not reach the scripts.
    if (luaEnv && hasGameStart_) SafeCallOptionalHook("GameMain", "OnLevelWasLoaded");
}

void ZeluaManager::OnApplicationQuit() {
    AssetBundles::ReleaseTrial::OnCleanExit();
    if (luaEnv && hasGameStart_) {
        SafeCallOptionalHook("GameMain", "OnApplicationQuit");
        // Cleared so that a second quit notice does not call the hook again.
        hasGameStart_ = false;
    }
}

void ZeluaManager::OnApplicationFocus(bool focus) { ApplicationFocus.Invoke(focus); }
void ZeluaManager::OnApplicationPause(bool pause) { ApplicationPause.Invoke(pause); }

}  // namespace zelua::lua
