// Twenty `--dev` rebuilds of a running game: each restarts Lua, and the restarted game finds the scene
// it builds at every start as the first start did, with no old screen left underneath.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/Files.h"
#include "support/LiveProcess.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

// The game's start builds a canvas with a list of rows; its next frame reports what the scene holds.
constexpr const char* kGameMain = R"(
local cjson = require("cjson")
GameMain = GameMain or {}
function GameMain.Start()
    local V = VantoEngine
    local config = cjson.decode((ZeluaManager.Instance:LoadConfig("Game")))
    local canvas = V.GameObject.New("Screen", V.RectTransform, V.Canvas)
    for i = 1, 20 do
        local row = V.GameObject.New("Row" .. i, V.RectTransform, V.UI.Image, V.UI.Button)
        row.transform:SetParent(canvas.transform)
    end
    V.Object.DontDestroyOnLoad(V.GameObject.New("Session"))
    GameMain.title = config.title
end
-- Counted at the first frame after the start, once the launch has made all it makes.
function GameMain.Tick()
    if not GameMain.title then return end
    local V = VantoEngine
    Game.Log("started " .. GameMain.title .. " with " .. #V.Object.FindObjectsOfType(V.GameObject, true) ..
        " objects and " .. #V.Object.FindObjectsOfType(V.UI.Graphic, true) .. " graphics")
    GameMain.title = nil
end
function GameMain.OnApplicationQuit() end
)";

TEST(DevRestartTest, TwentyRebuildsKeepTheObjectCountFlat) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(RunProcess(kPack, {"new", game}).exitCode, 0);
    WriteFile(game + "/AssetsPackage/Lua/App/GameMain.lua", kGameMain);
    LiveProcess run(kPlayer, {"--dev", game, "--console", "--timeout", "240", "--fps", "60"});

    const std::regex started(R"(\[game\] started (.+) with (\d+) objects and (\d+) graphics)");
    std::vector<std::string> counts;
    size_t at = 0;
    for (int i = 0; i <= 20; ++i) {
        const std::string title = "Run" + std::to_string(i);
        if (i > 0) {
            // Written beside and moved in, so that the watcher never sees half a file.
            const fs::path config = game + "/AssetsPackage/Config/Game.json";
            WriteFile(dir / "Game.json.saving", R"({"title": ")" + title + R"(", "build": "1.0.0"})");
            fs::rename(dir / "Game.json.saving", config);
        }
        const std::string wanted = i == 0 ? "[game] started My Game with " : "[game] started " + title + " with ";
        at = run.WaitFor(wanted, 60, at);
        ASSERT_NE(at, std::string::npos) << "start " << i << "\n" << run.out() << run.err();
        const size_t end = run.out().find('\n', at);
        std::smatch m;
        const std::string line = run.out().substr(at, end - at);
        ASSERT_TRUE(std::regex_search(line, m, started)) << line;
        counts.push_back(m[2].str() + " objects, " + m[3].str() + " graphics");
        EXPECT_EQ(counts.back(), counts.front()) << "start " << i;
        at = end;
    }
    run.Write("VantoEngine.Application.Quit()\n");
    EXPECT_EQ(run.Wait(30), 0) << run.err();
    EXPECT_EQ(run.out().find("zeLua exception"), std::string::npos) << run.out();
}

}  // namespace
