#pragma once
// Owns the one Lua machine: finds scripts and configuration files in the bundles, runs the script
// entry points, forwards lifecycle events, and rebuilds the machine after a hot update.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vanto/core/Object.h"
#include "vanto/core/Routine.h"
#include "vanto/script/Event.h"
#include "zelua/singleton/MonoSingleton.h"

namespace vanto::script {
class LuaState;
}

namespace zelua::lua {

class LuaUpdater;

class ZeluaManager : public zelua::singleton::MonoSingleton<ZeluaManager> {
public:
    static constexpr const char* luaAssetbundleAssetName = "Lua";
    static constexpr const char* configAssetbundleAssetName = "Config";
    static constexpr const char* luaScriptsFolder = "LuaScripts";
    static constexpr const char* commonMainScriptName = "App.Common.Main";
    static constexpr const char* gameMainScriptName = "App.GameMain";
    static constexpr const char* gameLanguageScriptName = "App.GameLanguage";
    static constexpr const char* hotfixMainScriptName = "Zelua.HotfixMain";
    static constexpr int nMaxFrantCollectGC = 3000;

    ZeluaManager();
    ~ZeluaManager() override;

    void Init() override;
    void Dispose() override;

    void OnInit();
    void StartHotfix(bool restart = false);
    void StopHotfix();
    void StartGame(vanto::GameObject* gameLaunch);
    // Replaces the machine with a fresh one; the scene objects the old one's scripts made go with it.
    // Asked while the machine runs a call (a script asking, directly or through the framework), the
    // restart waits for the start of the next frame, when no script is running, and then starts the
    // game again as the launch does: the hotfix entry with the hot update, the game when it had started.
    void Restart();
    bool restartPending() const { return restartPending_; }
    // Loads the script and then the configuration bundle as resident ones (at launch, and after the
    // bundle manager starts afresh so that a restart finds the new scripts); `loaded` runs after each,
    // with 0 for the scripts and 1 for the configuration.
    vanto::Routine LoadScriptBundles(std::function<void(int)> loaded = nullptr);

    void LoadScript(const std::string& scriptName);
    void ReloadScript(const std::string& scriptName);
    // Runs Lua text as the chunk "chunk"; an error is logged and the caller goes on.
    void SafeDoString(const std::string& scriptContent);
    // The text of "Config/<name>.json" from the loaded configuration bundle, or null.
    std::optional<std::string> LoadConfig(std::string& sFileName);
    std::string GetLanguageConfig();
    void StartGameLanguage(const std::string& sJson);
    void FullGc();
    void DestroyGameLaunch();
    static bool IsIosPlatform();

    vanto::script::LuaState* GetLuaEnv() const { return luaEnv.get(); }
    bool HasGameStart() const { return hasGameStart_; }
    const std::string& AssetbundleName() const { return assetbundleName_; }
    const std::string& ConfigAssetbundleName() const { return configAssetbundleName_; }
    vanto::GameObject* gameLaunchObject() const { return oGameLaunch.get(); }
    LuaUpdater* luaUpdaterComponent() const { return luaUpdater; }

    vanto::Event<bool> ApplicationFocus;
    vanto::Event<bool> ApplicationPause;

    // The module loader: "a.b" → the text asset "Lua/a/b.lua.bytes" from the asset cache; the name is
    // rewritten to "a/b.lua" (the chunk's name in error messages).
    std::optional<std::string> CustomLoader(std::string& filepath);

    // A second source of script text, asked after the path map has named the script (with its package
    // path) and before the asset cache: a desktop host running a game from its source folder reads the
    // files there. Empty: scripts come from the loaded bundles only.
    using ScriptSource = std::function<std::optional<std::string>(const std::string& packagePath)>;
    static inline ScriptSource scriptSource;

protected:
    void Update() override;
    void OnLevelWasLoaded(int level) override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool pause) override;

private:
    void InitLuaEnv();
    // Runs a chunk as SafeDoString does; the uncaught error's message, if any.
    std::optional<std::string> RunChunk(const std::string& scriptContent);
    void RunRequestedRestart();
    // True when the machine is running a call: `action` then runs at the start of the next frame.
    bool AtSafePoint(void (ZeluaManager::*action)());
    // Runs `table.hook()` when the game defines it; an optional hook it leaves out is no error.
    void SafeCallOptionalHook(const char* table, const char* hook);
    // The text asset mapped from `assetPath`, asking `source` first; a miss is logged as a `what` not
    // loaded, with the advice to preload the `bundleKind` bundle.
    std::optional<std::string> LookupText(const std::string& assetPath, const char* what,
                                          const char* bundleKind, const ScriptSource& source = nullptr);

    std::unique_ptr<vanto::script::LuaState> luaEnv;
    LuaUpdater* luaUpdater = nullptr;
    vanto::Handle<vanto::GameObject> oGameLaunch;
    bool hasGameStart_ = false;
    bool hotfixStarted_ = false;
    bool restartPending_ = false;
    std::string assetbundleName_;
    std::string configAssetbundleName_;
};

}  // namespace zelua::lua
