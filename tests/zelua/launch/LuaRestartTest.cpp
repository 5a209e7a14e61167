// Lua restarts: one asked for by a running script waits until no script runs and then starts the game
// again; every restart takes the old machine's scene objects with it and leaves the framework's.
#include <algorithm>

#include "LaunchFixture.h"
#include "vanto/ui/Graphic.h"

namespace {

using NSGameConfig::GameConfig;
using zelua_test::LaunchTest;
using zelua_test::WriteFile;
using zelua::lua::ZeluaManager;

// The game's start builds a small screen the way games do: a canvas with pictures, a copy of a
// dialog, an object kept across scene loads, one hung under a framework object, and it is the first
// to ask for two framework managers.
constexpr const char* kGameMain = R"(
GameMain = {}
function GameMain.Start()
    local V = VantoEngine
    VantoEngine.Debug.Log("game start")
    local canvas = V.GameObject.New("Screen", V.RectTransform, V.Canvas)
    local dialog = V.GameObject.New("Dialog", V.RectTransform, V.UI.Image)
    dialog.transform:SetParent(canvas.transform)
    for i = 1, 5 do
        V.GameObject.New("Icon" .. i, V.RectTransform, V.UI.Image).transform:SetParent(dialog.transform)
    end
    V.Object.Instantiate(dialog, canvas.transform)
    V.Object.DontDestroyOnLoad(V.GameObject.New("Kept"))
    V.GameObject.New("UnderBoot").transform:SetParent(V.GameObject.Find("Boot").transform)
    App.GameSDKTool.IOSVomuSDKManager.Instance:Startup()
    local web = App.UI.WebUtils.Ins
end
function WasStarted() return true end
)";

class LuaRestartTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        WriteFile(package_ + "/Lua/App/GameMain.lua", kGameMain);
    }
    ZeluaManager* lua() { return ZeluaManager::Instance(); }
    int Machine() { return lua()->GetLuaEnv()->creatorId(); }
    void Define(const std::string& code) { lua()->SafeDoString(code); }
    int Objects() { return static_cast<int>(engine().AllObjects().size()); }
    int Graphics() {
        int n = 0;
        for (auto* go : engine().AllObjects()) n += static_cast<int>(go->GetComponents<vanto::ui::Graphic>().size());
        return n;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (auto* go : engine().AllObjects()) names.push_back(go->name());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LuaRestartTest, ARestartAskedByARunningScriptWaitsForTheNextFrameAndStartsTheGameAgain) {
    WriteFile(package_ + "/Lua/App/Common/Main.lua",
              "function Update()\n"
              "    if not AskFromUpdate then return end\n"
              "    AskFromUpdate = false\n"
              "    ZeluaManager.Instance:Restart()\n"
              "    ZeluaManager.Instance:Restart()\n"  // a second request in the same call is the same restart
              "    AfterRequest = true\n"
              "end\n"
              "function StillRan() return AfterRequest == true end\n");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    ASSERT_TRUE(lua()->HasGameStart());
    ASSERT_EQ(log_->Count("game start"), 1);

    // From the Update hook: the hook runs to its end on its own machine.
    const int first = Machine();
    Define("AskFromUpdate = true");
    Frames(1);
    EXPECT_EQ(Machine(), first);
    EXPECT_TRUE(lua()->restartPending());
    EXPECT_TRUE(LuaTrue("StillRan"));
    Frames(1);
    EXPECT_NE(Machine(), first);
    EXPECT_FALSE(lua()->restartPending());
    EXPECT_TRUE(LuaTrue("WasStarted"));
    EXPECT_TRUE(lua()->HasGameStart());
    EXPECT_EQ(log_->Count("game start"), 2);

    // From a chunk the framework runs: the same, once the chunk has returned.
    const int second = Machine();
    Define("ZeluaManager.Instance:Restart(); Returned = true");
    EXPECT_EQ(Machine(), second);
    Frames(1);
    EXPECT_NE(Machine(), second);
    EXPECT_EQ(log_->Count("game start"), 3);

    // The framework restarting first takes the request over: no second restart, no second start.
    Define("ZeluaManager.Instance:Restart()");
    lua()->Restart();
    const int third = Machine();
    Frames(2);
    EXPECT_EQ(Machine(), third);
    EXPECT_FALSE(lua()->HasGameStart());
    EXPECT_EQ(log_->Count("game start"), 3);

    // With the hot update the fresh machine runs the hotfix entry before the game, as the launch does.
    lua()->StartGame(lua()->gameLaunchObject());
    GameConfig::m_eServerType = NSGameConfig::ServerType::nOnline;  // a build with the hot update
    GameConfig::set_m_bHotUpdate(true);
    ASSERT_TRUE(GameConfig::m_bHotUpdate());
    Define("ZeluaManager.Instance:Restart()");
    Frames(1);
    EXPECT_TRUE(LuaTrue("WasHotfixed"));
    EXPECT_TRUE(LuaTrue("WasStarted"));
    EXPECT_EQ(log_->Count("game start"), 5);
    EXPECT_EQ(log_->Count("zeLua exception"), 0);
    EXPECT_EQ(log_->Count("", vanto::LogType::Exception), 0);
}

TEST_F(LuaRestartTest, TwentyRestartsKeepTheObjectCountFlatAndTheFrameworkObjects) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    ASSERT_TRUE(lua()->HasGameStart());
    Frames(1);
    const int objects = Objects(), graphics = Graphics();
    const std::vector<std::string> names = Names();
    ASSERT_GE(graphics, 12);  // the dialog, its five icons and the copy of both
    vanto::Handle<vanto::GameObject> boot = vanto::GameObject::Find("Boot");
    vanto::Handle<vanto::GameObject> launch = lua()->gameLaunchObject();
    vanto::Handle<vanto::GameObject> sdk = vanto::GameObject::Find("IOSVomuSDKManager");
    vanto::Handle<vanto::GameObject> web = vanto::GameObject::Find("WebUtils");
    vanto::Handle<vanto::GameObject> screen = vanto::GameObject::Find("Screen");
    ASSERT_TRUE(boot && launch && sdk && web && screen);

    for (int i = 1; i <= 20; ++i) {
        // Every other one as the update and the dev loop restart, the others asked by a script.
        if (i % 2) {
            lua()->Restart();
            lua()->StartGame(lua()->gameLaunchObject());
        } else {
            Define("ZeluaManager.Instance:Restart()");
        }
        Frames(2);
        ASSERT_EQ(log_->Count("game start"), i + 1);
        EXPECT_EQ(Objects(), objects) << "after restart " << i;
        EXPECT_EQ(Graphics(), graphics) << "after restart " << i;
    }
    EXPECT_EQ(Names(), names);
    EXPECT_FALSE(screen) << "the first machine's screen is gone";
    EXPECT_TRUE(boot && launch && sdk && web) << "the framework's objects stay";
    EXPECT_EQ(log_->Count("zeLua exception"), 0);
}

}  // namespace
