#include "LaunchFixture.h"
#include "zelua/lua/LuaUpdater.h"

namespace {

using zelua_test::LaunchTest;
using zelua_test::WriteFile;
using zelua::lua::LuaUpdater;
using zelua::lua::ZeluaManager;

class LuaHostTest : public LaunchTest {
protected:
    ZeluaManager* lua() { return ZeluaManager::Instance(); }
    vanto::script::LuaState& state() { return *lua()->GetLuaEnv(); }
    template <class R>
    R Global(const char* expr) {
        // The expression names a global Lua function without parameters. It has to be defined
        // beforehand, since the handle is called without a check.
        auto f = vanto::script::GetFunction<R()>(state(), expr);
        return f();
    }
    void Define(const char* code) { lua()->SafeDoString(code); }
    // Lines that begin with `prefix` (log capture re-logs every error line once more, prefixed again).
    int Lines(const std::string& prefix) {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the text, so a
        // re-logged line with a further prefix in front is not counted.
        for (auto& t : log_->Texts()) n += t.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(LuaHostTest, ModulesComeFromTheScriptBundleAndFailuresAreContained) {
    // GameMain.Start asks for a module that is not in the package. Where raises its error on the
    // third line of the file, which is where the ":3:" in the expected message comes from.
    WriteFile(package_ + "/Lua/App/GameMain.lua",
              "GameMain = {}\nfunction GameMain.Start() require('App.Missing') end\n"
              "function Where() local ok, err = pcall(function() error('boom') end) return err end\n");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    // The missing module: one mapping error, and the require failure is caught and logged.
    EXPECT_EQ(Lines("ERROR;qxgame;Log=MapAssetPath failed : Lua/App/Missing.lua.bytes"), 1);
    // A lower bound, because log capture repeats error lines and this search matches anywhere in
    // the text.
    EXPECT_GE(log_->Count("zeLua exception : "), 1);
    EXPECT_TRUE(log_->Contains("trw;StartGame;3"));  // the framework's sequence went on
    // The chunk of module App.GameMain is named App/GameMain.lua.
    EXPECT_EQ(Global<std::string>("Where"), "App/GameMain.lua:3: boom");
    // Code passed in as a string runs under the chunk name "chunk", so the syntax error is
    // reported as [string "chunk"]:1:.
    lua()->SafeDoString("this is not lua");
    EXPECT_EQ(Lines("ERROR;qxgame;Log=zeLua exception : [string \"chunk\"]:1:"), 1);
}

TEST_F(LuaHostTest, HooksGetTheTimeStepsAndTheirErrorsAreLoggedEveryFrame) {
    // Update stores its arguments and counts the call before it raises the error, so calls and
    // errors can be compared one to one. The script defines no late or fixed hook, which is why
    // those two flags are false.
    WriteFile(package_ + "/Lua/App/Common/Main.lua",
              "Calls = 0\nfunction Update(dt, udt) Calls = Calls + 1; LastDt = dt; LastUdt = udt; error('tick') end\n"
              "function GetCalls() return Calls end\nfunction GetDt() return LastDt end\n");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    auto* updater = lua()->luaUpdaterComponent();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->hasUpdate());
    EXPECT_FALSE(updater->hasLateUpdate());
    EXPECT_FALSE(updater->hasFixedUpdate());
    // Launch has already run some frames, so calls and errors are measured as differences from
    // here.
    int before = Global<int>("GetCalls");
    int errors = Lines("ERROR;qxgame;Log=luaUpdate err : ");
    Frames(5);
    EXPECT_EQ(Global<int>("GetCalls"), before + 5);
    EXPECT_EQ(Lines("ERROR;qxgame;Log=luaUpdate err : "), errors + 5);
    // A frame advances virtual time by a thirtieth of a second.
    EXPECT_NEAR(Global<double>("GetDt"), 1.0 / 30, 1e-6);
    updater->OnDispose();
    Frames(3);
    EXPECT_EQ(Global<int>("GetCalls"), before + 5);  // the globals are still there, the hook is not
}

TEST_F(LuaHostTest, AFullCollectionRunsEvery3000Frames) {
    // The script stops Lua's automatic collector and drops one table with a finalizer in each
    // frame. Finalizers can then run only when the host itself forces a collection.
    WriteFile(package_ + "/Lua/App/Common/Main.lua",
              "collectgarbage('stop')\nFinalized = 0\n"
              "function Update() setmetatable({}, {__gc = function() Finalized = Finalized + 1 end}) end\n"
              "function GetFinalized() return Finalized end\n");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    // Stops one frame short of the collection, where no finalizer may have run; 4000 bounds the
    // stepping.
    engine().StepUntil([&] { return vanto::Time::frameCount() == 2999; }, 4000);
    EXPECT_EQ(Global<int>("GetFinalized"), 0);
    Frames(2);  // frame 3000
    EXPECT_GT(Global<int>("GetFinalized"), 0);
}

TEST_F(LuaHostTest, RestartGivesAFreshMachineAndOldCallbacksBecomeNoOps) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    Define("Marker = 7\nfunction Held() Marker = 8 end");
    // This handle refers to a function in the machine that Restart is about to dispose of.
    auto held = vanto::script::GetFunction<void()>(state(), "Held");
    ASSERT_TRUE(held);
    EXPECT_TRUE(lua()->HasGameStart());
    lua()->Restart();
    EXPECT_FALSE(lua()->HasGameStart());
    EXPECT_FALSE(vanto::script::GetFunction<void()>(state(), "Held"));  // a fresh machine
    held();  // a callback of the disposed machine: a no-op, logged once
    held();
    // Two calls, one warning: the notice is not repeated for each use of the dead handle.
    EXPECT_EQ(log_->Count("Lua callback called after its Lua machine was disposed", vanto::LogType::Warning), 1);
    // Scene loads are forwarded only while the game runs.
    Define("Loads = 0\nGameMain = GameMain or {}\nfunction GameMain.OnLevelWasLoaded() Loads = Loads + 1 end\n"
           "function GetLoads() return Loads end");
    engine().LoadScene("Next");
    Frames(2);
    EXPECT_EQ(Global<int>("GetLoads"), 0);
    lua()->StartGame(nullptr);
    // Defined again because App/GameMain.lua assigns a new GameMain table when it runs, and a
    // handler put on the old table would be lost with it.
    Define("function GameMain.OnLevelWasLoaded() Loads = Loads + 1 end");
    engine().LoadScene("Again");
    Frames(2);
    EXPECT_EQ(Global<int>("GetLoads"), 1);
}

TEST_F(LuaHostTest, QuitIsForwardedOnceAndOnlyAfterTheGameStarted) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    // Added after the launch, since loading the game script replaces the GameMain table.
    Define("Quits = 0\nfunction GameMain.OnApplicationQuit() Quits = Quits + 1 end\nfunction GetQuits() return Quits end");
    vanto::Application::Quit();
    Frames(2);
    // Two frames pass after the quit request, yet the script hears of it once; the started flag is
    // down again afterwards.
    EXPECT_EQ(Global<int>("GetQuits"), 1);
    EXPECT_FALSE(lua()->HasGameStart());
}

// A game that defines only GameMain.Start: the optional hooks it left out are skipped without a word,
// and one it does define still reports its own error.
TEST_F(LuaHostTest, OptionalHooksAGameLeavesOutAreSkippedSilently) {
    WriteFile(package_ + "/Lua/App/GameMain.lua", "GameMain = {}\nfunction GameMain.Start() end\n");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    ASSERT_TRUE(lua()->HasGameStart());
    engine().LoadScene("Next");
    Frames(2);
    lua()->StopHotfix();  // no hotfix module in this build
    Define("GameMain.OnLevelWasLoaded = function() error('level hook failed') end");
    engine().LoadScene("Again");
    Frames(2);
    vanto::Application::Quit();
    Frames(2);
    EXPECT_FALSE(lua()->HasGameStart());
    EXPECT_EQ(log_->Count("attempt to"), 0);
    EXPECT_EQ(Lines("ERROR;qxgame;Log=zeLua exception : "), 1);
    EXPECT_TRUE(log_->Contains("level hook failed"));
}

TEST_F(LuaHostTest, ConfigurationLookupsNeedTheLoadedBundle) {
    WriteFile(package_ + "/Config/Game.json", R"({"a":1})");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    std::string name = "Game";
    // The bare name "Game" is mapped to Config/Game.json, and the file's text comes back
    // unchanged.
    EXPECT_EQ(lua()->LoadConfig(name).value_or("null"), R"({"a":1})");
    std::string missing = "Nope";
    EXPECT_FALSE(lua()->LoadConfig(missing));
    EXPECT_EQ(Lines("ERROR;qxgame;Log=MapAssetPath failed : Config/Nope.json"), 1);
    // Without the configuration bundle the language table is "" with the configuration message.
    auto* mgr = AssetBundles::AssetBundleManager::Instance();
    // The cached assets are dropped before the bundle, so that the lookup below cannot be answered
    // from memory.
    mgr->ClearAssetsCache(true);
    mgr->RemoveAssetBundleCache(lua()->ConfigAssetbundleName());
    EXPECT_EQ(lua()->GetLanguageConfig(), "");
    EXPECT_EQ(Lines("ERROR;qxgame;Log=Load config failed : Config/Language.json, You should preload config assetbundle first!!!"), 1);
    // Likewise a script the path map knows once its bundle is gone: the script bundle's advice.
    mgr->RemoveAssetBundleCache(lua()->AssetbundleName());
    // Lua's require returns the entry in package.loaded if there is one, so it is cleared to make
    // the call reach the loader again.
    Define("package.loaded['App.GameMain'] = nil\nrequire('App.GameMain')");
    // The path map still knows this script, so the message differs from the "MapAssetPath failed"
    // line that an unknown path produces.
    EXPECT_EQ(Lines("ERROR;qxgame;Log=Load lua script failed : Lua/App/GameMain.lua.bytes, You should preload lua "
                    "assetbundle first!!!"),
              1);
}

}  // namespace
