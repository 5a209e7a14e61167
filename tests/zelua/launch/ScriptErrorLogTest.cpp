// A script error the framework logs names the chunk and line, and its traceback lists the script's frames.
#include "LaunchFixture.h"

namespace {

using zelua_test::LaunchTest;
using zelua_test::WriteFile;
using zelua::lua::ZeluaManager;

TEST_F(LaunchTest, ScriptErrorsNameTheChunkAndLineWithAReadableTraceback) {
    WriteFile(package_ + "/Lua/App/GameMain.lua",
              "GameMain = {}\nfunction GameMain.Start() end\n"
              "local function inner() error('broken state') end\n"
              "function GameMain.Fail() inner() end\n");
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    log_->Clear();
    ZeluaManager::Instance()->SafeDoString("GameMain.Fail()");
    std::string line;
    for (auto& t : log_->Texts())
        if (t.find("zeLua exception : ") != std::string::npos) line = t;
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find("zeLua exception : App/GameMain.lua:3: broken state"), std::string::npos) << line;
    const size_t tb = line.find("stack traceback:");
    ASSERT_NE(tb, std::string::npos) << line;
    const std::string traceback = line.substr(tb);
    // One frame per line, each at its chunk and line, innermost first.
    const size_t inner = traceback.find("\n\tApp/GameMain.lua:3: in upvalue 'inner'");
    const size_t outer = traceback.find("\n\tApp/GameMain.lua:4: in field 'Fail'");
    EXPECT_NE(inner, std::string::npos) << traceback;
    EXPECT_NE(outer, std::string::npos) << traceback;
    EXPECT_LT(inner, outer) << traceback;
    EXPECT_NE(traceback.find("[string \"chunk\"]:1: in main chunk"), std::string::npos) << traceback;
}

}  // namespace
