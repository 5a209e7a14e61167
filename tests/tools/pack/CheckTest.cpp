// zelua-pack new and check, as the program runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "pack/Commands.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using zelua_test::WriteFile;

// Drives the pack tool's entry point inside the test process and judges it by exit code and
// captured text. Each test makes a new game with the tool, changes its package, then runs `check`
// or `build` on the result. Making the game has to come first, because the mistakes are planted in
// an otherwise valid tree.
struct Result {
    int code;
    std::string out, err;
};

Result Pack(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = zelua::pack::ToolMain(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(PackCheckTest, ListsEveryPlantedMistakeWithWhereItIsAndBuildWritesNothing) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    // A clean result here ties the later findings to the files planted below and not to the
    // template.
    EXPECT_EQ(Pack({"check", game}).code, 0);

    const std::string pkg = game + "/AssetsPackage/";
    WriteFile(pkg + "Lua/App/Shop.lua", "local price = 3\nif price > 2 then\n  print('dear'\nend\n");
    WriteFile(pkg + "Prefabs/Shop/Shop.prefab", "{\"name\": \"Shop\",\n  \"children\": [\n    {\"name\": \"Row\" \"x\"}]}\n");
    WriteFile(pkg + "Prefabs/Shop/Row.prefab",
              R"({"name": "Row", "children": [{"name": "Icon", "components": [{"type": "Imag"}]}]})");
    WriteFile(pkg + "Prefabs/Shop/Badge.prefab",
              R"({"name": "Badge", "components": [{"type": "Image", "sprite": {"$ref": "UI/missing.png"}}]})");
    WriteFile(pkg + "Config/Shop.json", "{\"items\": [1, 2,]}");
    // One file gives two findings: the second row repeats id 1 and also lacks text4. With one
    // finding from each of the other six files the total is 8.
    WriteFile(pkg + "Config/Language.json",
              R"({"tData": [{"id": 1, "text1": ["a"], "text2": [], "text3": [], "text4": []},)"
              R"( {"id": 1, "text1": ["b"], "text2": [], "text3": []}]})");
    fs::remove(pkg + "Lua/App/Common/Main.lua");

    const Result r = Pack({"check", game});
    EXPECT_EQ(r.code, 1);
    for (const char* finding : {
             "Lua/App/Shop.lua:4: ')' expected (to close '(' at line 3) near 'end'",
             "Prefabs/Shop/Shop.prefab:3:22: invalid JSON:",
             "Prefabs/Shop/Row.prefab: node \"Row/Icon\": unknown component type \"Imag\"",
             "Prefabs/Shop/Badge.prefab: references \"UI/missing.png\", which is not in the package",
             "Config/Shop.json:1:17: invalid JSON:",
             "Config/Language.json: row 2: id 1 is used twice",
             "Config/Language.json: row 2: \"text4\" must be an array",
             "Lua/App/Common/Main.lua: required file missing",
             "zelua-pack: 8 problems in",
         })
        EXPECT_NE(r.err.find(finding), std::string::npos) << finding << "\n" << r.err;

    const Result built = Pack({"build", game, dir / "out", "--channel", "Official"});
    EXPECT_EQ(built.code, 1);
    EXPECT_NE(built.err.find("nothing was built"), std::string::npos) << built.err;
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(PackCheckTest, AGameWithoutHotUpdateNeedsNoHotfixOrLaunchTemplates) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    fs::remove_all(game + "/AssetsPackage/Prefabs");
    fs::remove(game + "/AssetsPackage/Lua/Zelua/HotfixMain.lua");
    // The same reduced tree passes for this channel and fails for the next, so the channel alone
    // decides which files are required.
    EXPECT_EQ(Pack({"build", game, dir / "closed", "--channel", "CloseHotUpdate"}).code, 0);
    const Result hot = Pack({"build", game, dir / "hot", "--channel", "Official"});
    EXPECT_EQ(hot.code, 1);
    for (const char* missing : {"Lua/Zelua/HotfixMain.lua", "Prefabs/SceneLaunch/Launch.prefab",
                                "Prefabs/CommonView/NoticeTip.prefab"})
        EXPECT_NE(hot.err.find(std::string(missing) + ": required file missing"), std::string::npos) << missing;
}

}  // namespace
