// zelua-pack new and check, as the program runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "pack/Commands.h"
#include "pack/Pack.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zelua_test::WriteFile;

// Runs the packer's command entry inside the test process and judges it by its exit code and by
// the text it writes to its two streams. Each test first makes a fresh sample game with "new" in a
// temporary folder, which must succeed because the later steps edit that tree. It then damages or
// adds files under AssetsPackage and runs "check" or "build" on the result. Problems give code 1
// and are told on err, while warnings alone leave the code at 0. The last test also calls the
// build function directly, to see which assets were packed.
struct Result {
    int code;
    std::string out, err;
};

// The arguments start at the subcommand, without a program name. Every call has its own streams,
// so the text of one run never mixes with that of another.
Result Pack(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = zelua::pack::ToolMain(args, out, err);
    return {code, out.str(), err.str()};
}

// The untouched game must pass first, so that the findings below come from the planted mistakes
// alone. All of them have to be listed in one run, not just the first.
TEST(PackCheckTest, ListsEveryPlantedMistakeWithWhereItIsAndBuildWritesNothing) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    EXPECT_EQ(Pack({"check", game}).code, 0);

    const std::string pkg = game + "/AssetsPackage/";
    WriteFile(pkg + "Lua/App/Shop.lua", "local price = 3\nif price > 2 then\n  print('dear'\nend\n");
    WriteFile(pkg + "Prefabs/Shop/Shop.prefab", "{\"name\": \"Shop\",\n  \"children\": [\n    {\"name\": \"Row\" \"x\"}]}\n");
    WriteFile(pkg + "Prefabs/Shop/Row.prefab",
              R"({"name": "Row", "children": [{"name": "Icon", "components": [{"type": "Imag"}]}]})");
    WriteFile(pkg + "Prefabs/Shop/Badge.prefab",
              R"({"name": "Badge", "components": [{"type": "Image", "sprite": {"$ref": "UI/missing.png"}}]})");
    // The bracket after the trailing comma is the 17th character, hence 1:17.
    WriteFile(pkg + "Config/Shop.json", "{\"items\": [1, 2,]}");
    // Rows are counted from 1. The second row holds two mistakes, a repeated id and no text4, and
    // each is a finding of its own; an absent text4 is told as not being an array.
    WriteFile(pkg + "Config/Language.json",
              R"({"tData": [{"id": 1, "text1": ["a"], "text2": [], "text3": [], "text4": []},)"
              R"( {"id": 1, "text1": ["b"], "text2": [], "text3": []}]})");
    fs::remove(pkg + "Lua/App/Common/Main.lua");

    // The planted files give eight findings: six files with one each and Language.json with two.
    // Planting another mistake means changing the total expected below.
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

    // Build runs the check before it writes, so a refused build does not even create its output
    // folder.
    const Result built = Pack({"build", game, dir / "out", "--channel", "Official"});
    EXPECT_EQ(built.code, 1);
    EXPECT_NE(built.err.find("nothing was built"), std::string::npos) << built.err;
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// Which files are required depends on the channel. The same stripped tree has to build for
// CloseHotUpdate and be refused for Official.
TEST(PackCheckTest, AGameWithoutHotUpdateNeedsNoHotfixOrLaunchTemplates) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    fs::remove_all(game + "/AssetsPackage/Prefabs");
    fs::remove(game + "/AssetsPackage/Lua/Zelua/HotfixMain.lua");
    EXPECT_EQ(Pack({"build", game, dir / "closed", "--channel", "CloseHotUpdate"}).code, 0);
    const Result hot = Pack({"build", game, dir / "hot", "--channel", "Official"});
    EXPECT_EQ(hot.code, 1);
    // Both files must be named, so that neither absence hides the other.
    for (const char* missing : {"Lua/Zelua/HotfixMain.lua", "Prefabs/SceneLaunch/Launch.prefab"})
        EXPECT_NE(hot.err.find(std::string(missing) + ": required file missing"), std::string::npos) << missing;
}

// The updater runs without the notice dialog's template, so its absence on a hot-updating channel does
// not stop a build; what cannot work does, unless --no-check (a tree being migrated).
TEST(PackCheckTest, WarningsDoNotStopABuildAndNoCheckBuildsDespiteErrors) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    // Only the folder with the notice dialog goes. The launch templates stay, since without them
    // this channel would be refused.
    fs::remove_all(game + "/AssetsPackage/Prefabs/CommonView");

    // Warnings do not change the exit code. The check counts them in its closing line on out,
    // whereas the build below prints them on err.
    const Result checked = Pack({"check", game});
    EXPECT_EQ(checked.code, 0) << checked.err;
    EXPECT_NE(checked.out.find("no problems (1 warning)"), std::string::npos) << checked.out;
    const Result built = Pack({"build", game, dir / "hot", "--channel", "Official"});
    EXPECT_EQ(built.code, 0) << built.err;
    EXPECT_NE(built.err.find("warning: Prefabs/CommonView/NoticeTip.prefab: missing: the hot update"),
              std::string::npos)
        << built.err;
    // The build must have really written its output, not merely returned 0. Each build in this
    // test has its own folder, so what one leaves cannot satisfy the assertion of another.
    EXPECT_TRUE(fs::is_regular_file(dir / "hot/AssetBundles"));

    // An old tree: a module that no longer compiles.
    WriteFile(game + "/AssetsPackage/Lua/App/Old.lua", "local x = (\n");
    const Result refused = Pack({"build", game, dir / "refused", "--channel", "Official"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Lua/App/Old.lua:2: unexpected symbol"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("warning: Lua/App/Old.lua"), std::string::npos)
        << "an error told as a warning";
    // The missing notice template is still there as a warning but is not counted, so the total is
    // one.
    EXPECT_NE(refused.err.find("1 problem in"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir / "refused"));
    // With --no-check the same finding is told as a warning and the build goes on. The two streams
    // are both examined: the findings on err, the success line on out.
    const Result forced = Pack({"build", game, dir / "forced", "--channel", "Official", "--no-check"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_NE(forced.err.find("warning: Lua/App/Old.lua:2: unexpected symbol"), std::string::npos)
        << forced.err;
    EXPECT_NE(forced.err.find("warning: Prefabs/CommonView/NoticeTip.prefab: missing"), std::string::npos)
        << forced.err;
    EXPECT_NE(forced.out.find("built "), std::string::npos) << forced.out;
    EXPECT_TRUE(fs::is_regular_file(dir / "forced/AssetBundles"));
}

// The check reads every picture the build reads, so it passes nothing the build then refuses.
// The same for sound clips: a file named as a clip that is not one.
TEST(PackCheckTest, ASoundTheBuildCannotReadIsAProblemOfTheCheck) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    // One file has the opening of another sound format and the other is a saved web page. The
    // upper-case MP3 shows that extensions are recognised whatever their case.
    WriteFile(game + "/AssetsPackage/Sounds/click.ogg", "RIFF....WAVE");
    WriteFile(game + "/AssetsPackage/Sounds/theme.MP3", "<html>404</html>");
    const Result checked = Pack({"check", game});
    EXPECT_EQ(checked.code, 1);
    EXPECT_NE(checked.err.find("Sounds/click.ogg: sound is not Ogg Vorbis"), std::string::npos) << checked.err;
    EXPECT_NE(checked.err.find("Sounds/theme.MP3: sound is not MPEG audio"), std::string::npos) << checked.err;
    // Here --no-check does not help, because the build itself reads the clips and refuses them.
    const Result built = Pack({"build", game, dir / "out", "--channel", "Official", "--no-check"});
    EXPECT_EQ(built.code, 1);
    EXPECT_NE(built.err.find("is not Ogg Vorbis"), std::string::npos) << built.err;

    // The opening bytes are enough to pass: "OggS" or "ID3" followed by zeros holds no sound, yet
    // the check accepts it.
    WriteFile(game + "/AssetsPackage/Sounds/click.ogg", "OggS" + std::string(28, '\0'));
    WriteFile(game + "/AssetsPackage/Sounds/theme.MP3", "ID3" + std::string(28, '\0'));
    // The second run only supplies text for a failure, as the streamed part is evaluated only
    // then.
    EXPECT_EQ(Pack({"check", game}).code, 0) << Pack({"check", game}).err;
}

TEST(PackCheckTest, APictureTheBuildCannotReadIsAProblemOfTheCheck) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    // The eight-byte signature that opens every PNG file.
    const std::string png = "\x89PNG\r\n\x1a\n";
    // A web page, an empty file and a GIF, so neither the extension, its case nor a length of zero
    // lets a file through.
    const std::vector<std::pair<std::string, std::string>> pictures = {
        {"UI/Icons/saved-as-html.png", "<html>404</html>"},
        {"UI/Icons/empty.jpg", ""},
        {"UI/Icons/Upper.PNG", "GIF89a"}};
    for (const auto& [path, bytes] : pictures) WriteFile(game + "/AssetsPackage/" + path, bytes);
    WriteFile(game + "/AssetsPackage/UI/Icons/real.png", png + std::string(32, '\0'));

    const Result checked = Pack({"check", game});
    EXPECT_EQ(checked.code, 1);
    for (const auto& [path, bytes] : pictures)
        EXPECT_NE(checked.err.find(path + ": picture is neither PNG nor JPEG"), std::string::npos)
            << checked.err;
    // The one picture with a right signature must not be named among the bad ones.
    EXPECT_EQ(checked.err.find("real.png"), std::string::npos) << checked.err;
    // As with sounds, the build reads the pictures itself, so skipping the check only moves the
    // refusal.
    const Result built = Pack({"build", game, dir / "out", "--channel", "Official", "--no-check"});
    EXPECT_EQ(built.code, 1);
    EXPECT_NE(built.err.find("is neither PNG nor JPEG"), std::string::npos) << built.err;

    // The signature alone now satisfies both check and build, even in the file named .jpg: the
    // content decides, not the extension. The last build uses the folder named by the refused one.
    for (const auto& [path, bytes] : pictures) WriteFile(game + "/AssetsPackage/" + path, png);
    EXPECT_EQ(Pack({"check", game}).code, 0);
    EXPECT_EQ(Pack({"build", game, dir / "out", "--channel", "Official"}).code, 0);
}

// What editors and tools leave in the folder is not the game's: it stays out of the bundles (and out of
// the check) unless a packing rule names it.
TEST(PackCheckTest, HiddenBackupAndSwapFilesAreLeftOutUnlessARuleNamesThem) {
    zelua_test::TempDir dir;
    const std::string game = dir / "game";
    ASSERT_EQ(Pack({"new", game}).code, 0);
    const std::string pkg = game + "/AssetsPackage/";
    // A name ending in a slash stands for a whole folder, which is reported once as the folder and
    // not file by file.
    const std::vector<std::string> leftOut = {".luarc.json",         ".vscode/",
                                              "Config/#Game.json#",  "Config/Game.json.bak",
                                              "Lua/App/.#Title.lua", "Lua/App/.Title.lua.swp",
                                              "Lua/App/Title.lua~"};
    // The text is neither valid Lua nor valid JSON, so a file that was wrongly taken as the game's
    // would turn the check's exit code to 1.
    for (const auto& path : leftOut)
        WriteFile(pkg + (path.back() == '/' ? path + "settings.json" : path), "local broken = (\n{");
    // The real module beside its own backup and swap files must still be packed.
    WriteFile(pkg + "Lua/App/Title.lua", "return {}\n");
    // Both Web entries are hidden, but the rule written below names only the .well-known folder.
    // The other file shows that a rule does not let in its neighbours.
    WriteFile(pkg + "Web/.well-known/assetlinks.json", "[]");
    WriteFile(pkg + "Web/.hidden-too.json", "[]");
    // Placed in the game's root, the rules are found by the check without being passed as an
    // argument.
    WriteFile(game + "/rules.json", R"({"bundles": [{"path": "Web/.well-known", "pack": "subtree"}]})");

    const Result checked = Pack({"check", game, "--verbose"});
    EXPECT_EQ(checked.code, 0) << checked.err;
    for (auto path : leftOut)
        EXPECT_NE(checked.out.find("left out (hidden, backup or swap file): " + path + "\n"),
                  std::string::npos)
            << path << "\n"
            << checked.out;
    EXPECT_NE(checked.out.find("left out (hidden, backup or swap file): Web/.hidden-too.json\n"),
              std::string::npos);
    // What a rule names must not be listed as left out.
    EXPECT_EQ(checked.out.find("well-known"), std::string::npos) << checked.out;
    EXPECT_EQ(Pack({"check", game}).out.find("left out"), std::string::npos) << "listed without --verbose";

    // Called directly because its result lists the assets of every bundle, which the command's
    // text is not asked for here. All the paths are therefore given by hand.
    const auto built = zelua::pack::Build(
        {pkg, dir / "out", "Official", game + "/rules.json", game + "/zelua_settings.json"});
    std::set<std::string> packed;
    for (const auto& bundle : built.bundles) packed.insert(bundle.assets.begin(), bundle.assets.end());
    // Lua files are packed under their name with .bytes added, so looking for the plain path would
    // fail.
    EXPECT_TRUE(packed.contains("Lua/App/Title.lua.bytes"));
    EXPECT_TRUE(packed.contains("Web/.well-known/assetlinks.json"));
    // Searches every packed path for traces of the left-out names, which also catches one packed
    // with a changed ending.
    for (const auto& path : packed)
        for (const char* mark : {"~", ".swp", ".bak", "#", ".luarc", ".vscode", ".hidden"})
            EXPECT_EQ(path.find(mark), std::string::npos) << path;
}

}  // namespace
