/*
 * Runs the player and pack programs as child processes and judges them by exit code, printed text
 * and the files they leave behind. The fixture supplies a temporary streaming folder and a
 * persistent path, and tests append their own options to the argument list it builds. The exit
 * codes checked here are 0 for a normal end, 1 for unusable settings, 2 for refused arguments and
 * 3 for a timeout. The closing test chains the tools: build writes bundles, stage puts them in the
 * streaming folder, and the player runs from there, leaving a log and a screenshot to examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"
#include "vanto/assets/Texture.h"

namespace {

using namespace zelua_test;

std::string SampleSettings() {
    return zelua_test::SourceDir() + "/samples/settings/zelua_settings.json";
}

// GoogleTest constructs a new fixture for each test, so files written under dir_ by one test are
// not there for the next.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        streaming_ = dir_ / "streaming";
        // Set as a path but not created: RunsFramesUntilTheLimitOrTheTimeout relies on its absence
        // to show that the player makes the folder itself.
        persistent_ = dir_ / "persistent";
        std::filesystem::create_directories(streaming_ + "/AssetBundles");
    }
    // Called by the tests that need it and not by SetUp, because
    // UnusableSettingsStopThePlayerNamingTheFile depends on a streaming folder without settings.
    // The overwrite option lets a repeated call replace the file; without it copy_file would
    // throw.
    void InstallSampleSettings() {
        std::filesystem::copy_file(SampleSettings(), streaming_ + "/AssetBundles/zelua_settings.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Returns a new vector on each call, so a test can append options for one run without changing
    // the arguments of the next.
    std::vector<std::string> Base() {
        return {"--streaming-assets", streaming_, "--persistent-data", persistent_};
    }
    zelua_test::TempDir dir_;
    std::string streaming_;
    std::string persistent_;
};

TEST_F(PlayerTest, HelpDescribesEveryOption) {
    auto r = RunProcess(kPlayer, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // This fixed list catches an option that vanished from the help; the loop further down checks
    // the opposite direction, from the help to the parser.
    for (const char* opt : {"--streaming-assets",
                            "--persistent-data",
                            "--settings",
                            "--device-id",
                            "--max-frames",
                            "--timeout",
                            "--fps",
                            "--auto-click",
                            "--click",
                            "--log",
                            "--list-bindings",
                            "--help",
                            "--dev",
                            "--channel",
                            "--update-host",
                            "--fresh",
                            "--strict",
                            "--log-level",
                            "--profile",
                            "--console",
                            "--screenshot-every",
                            "--audio-out",
                            "--screenshot",
                            "--screenshot-frame",
                            "--window",
                            "--resolution",
                            "--lua-annotations",
                            "--lua-api-doc"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
    // And every option it lists is one the parser takes: alone, each is refused for what it lacks or
    // acted on, never as unknown.
    std::set<std::string> listed;
    // Walks the output by newline: for "a\nb\n" it takes 0 to 1, then 2 to 3, then stops. Text
    // after the last newline would not be looked at.
    for (size_t start = 0, nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string line = r.out.substr(start, nl - start);
        if (line.rfind("  --", 0) != 0) continue;
        // Skips the two spaces of indent and cuts at the next space: in "  --fps N" that space is
        // at 7, so 7 - 2 = 5 characters give "--fps". With no space after the name, find returns
        // npos and substr takes the rest of the line.
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        listed.insert(option);
        // The exit code is left unchecked because it differs by option: --help alone succeeds,
        // while --streaming-assets alone is refused with 2. What must not appear is the complaint
        // about an unknown argument.
        auto alone = RunProcess(kPlayer, {option});
        EXPECT_EQ(alone.err.find("unknown argument"), std::string::npos) << option << ": " << alone.err;
    }
    // Guards the loop above against passing idly: if the help's indent changed, no line would
    // match and nothing would have been tried.
    EXPECT_TRUE(listed.contains("--streaming-assets") && listed.contains("--help") &&
                listed.contains("--dev"))
        << r.out;
}

TEST_F(PlayerTest, ListBindingsPrintsEveryBoundTypeSorted) {
    auto r = RunProcess(kPlayer, {"--list-bindings"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    for (size_t start = 0, nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(r.out.substr(start, nl - start));
    // Plain string comparison by character code, so capitals sort before small letters. Equal
    // neighbours also count as sorted, so a repeated name would not fail here.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    for (const char* name : {"NSGameConfig.GameConfig", "NSGameConfig.ServerType", "App.UI.PathTools",
                             "GameChannel.ChannelManager", "App.Crypto.CryptoPrefs", "LanguageUtil.LanguageInfo",
                             "ZeluaHelper", "ZeluaMessenger", "VantoEngine.Application", "VantoEngine.UI.Button"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << name;
}

TEST_F(PlayerTest, BadArgumentsExitWithTwo) {
    // With valid settings in place, the arguments are what is left to refuse; missing settings
    // would end the run with 1, not 2.
    InstallSampleSettings();
    std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--persistent-data", persistent_},
        {"--streaming-assets", streaming_},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--max-frames", "zero"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--fps", "0"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--timeout", "-1"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--auto-click"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--click", "330"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--click", "x,1"},
        {"--streaming-assets", dir_ / "missing", "--persistent-data", persistent_},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--log-level", "loud"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--screenshot-every", "5"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--channel", "Official"},
        {"--dev", dir_ / "game", "--streaming-assets", streaming_},
        {"--dev", dir_ / "missing"},
        {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--audio-out", dir_ / "no/such/dir/mix.wav"},
    };
    for (auto& args : cases) {
        auto r = RunProcess(kPlayer, args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        // The prefix shows that the player reported the problem itself, which an exit code alone
        // would not.
        EXPECT_NE(r.err.find("zelua-player: "), std::string::npos) << r.err;
    }
}

TEST_F(PlayerTest, UnusableSettingsStopThePlayerNamingTheFile) {
    // The AssetBundles folder exists but holds no settings file, so the arguments pass and the
    // failure comes later, with 1 instead of the 2 for bad arguments.
    auto missing = RunProcess(kPlayer, Base());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("zelua_settings.json"), std::string::npos) << missing.err;

    std::string bad = dir_ / "bad.json";
    WriteFile(bad, "{ not json");
    // The default settings file is still absent, so an error that names bad.json shows the path
    // was taken from --settings.
    auto args = Base();
    args.insert(args.end(), {"--settings", bad});
    auto invalid = RunProcess(kPlayer, args);
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_NE(invalid.err.find("bad.json"), std::string::npos) << invalid.err;
}

TEST_F(PlayerTest, RunsFramesUntilTheLimitOrTheTimeout) {
    InstallSampleSettings();
    auto args = Base();
    args.insert(args.end(), {"--max-frames", "5", "--fps", "200", "--device-id", "dev-1", "--auto-click", "0"});
    auto frames = RunProcess(kPlayer, args);
    EXPECT_EQ(frames.exitCode, 0) << frames.err;
    EXPECT_TRUE(std::filesystem::is_directory(persistent_));

    // No frame limit this time, so the timeout has to end the run, and 3 tells that apart from a
    // normal end.
    auto timeoutArgs = Base();
    timeoutArgs.insert(timeoutArgs.end(), {"--timeout", "0.3", "--fps", "100"});
    auto timed = RunProcess(kPlayer, timeoutArgs);
    EXPECT_EQ(timed.exitCode, 3) << timed.err;
}

TEST_F(PlayerTest, ScreenshotWritesThePngOfTheChosenFrame) {
    InstallSampleSettings();
    std::string shot = dir_ / "shot.png";
    auto args = Base();
    args.insert(args.end(), {"--max-frames", "4", "--fps", "200", "--screenshot", shot, "--screenshot-frame", "3"});
    auto run = RunProcess(kPlayer, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("screenshot of frame 3 written to " + shot), std::string::npos) << run.out;
    std::string png = ReadFile(shot);
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // then width at 16 and height at 20. Reading both needs 24 bytes.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG integers are big-endian: bytes 00 00 04 38 give 4 * 256 + 56 = 1080. The cast to uint8_t
    // comes first because char may be signed, and a byte of 0x80 or more would otherwise spread
    // its sign over the upper bits.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1080u);  // the screen's default size
    EXPECT_EQ(be32(20), 2400u);

    // A frame number without --screenshot is a usage error, so it gives 2 even though the settings
    // are valid.
    auto bad = Base();
    bad.insert(bad.end(), {"--screenshot-frame", "2"});
    EXPECT_EQ(RunProcess(kPlayer, bad).exitCode, 2);
}

}  // namespace

namespace {

// As a new user would: pack the sample game, stage it, run it, press its start button.
TEST_F(PlayerTest, TheSampleGamePackedAndStagedRunsToItsQuit) {
    const std::string root = zelua_test::SourceDir();
    std::string settings = root + "/samples/settings/zelua_settings.json";
    std::string bundles = dir_ / "bundles";
    auto built = RunProcess(kPack, {"build", root + "/samples/game/AssetsPackage", bundles, "--channel", "CloseHotUpdate",
                                    "--rules", root + "/samples/game/rules.json", "--settings", settings});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // InstallSampleSettings is not called here and the player gets no --settings, so this step
    // must also put the settings file into the streaming folder.
    auto staged = RunProcess(kPack, {"stage", bundles, streaming_, "--channel", "CloseHotUpdate", "--app-version",
                                     "1.0.0", "--res-version", "1.0.0", "--settings", settings});
    ASSERT_EQ(staged.exitCode, 0) << staged.err;
    auto args = Base();
    std::string shot = dir_ / "game.png";
    // The start button's left end, clear of its label (the screen is 1080 by 2400).
    args.insert(args.end(), {"--timeout", "30", "--fps", "120", "--click", "330,1000", "--screenshot", shot});
    // No --max-frames is given: an exit code of 0 means the game quit by itself, since running
    // into the 30 second timeout would give 3.
    auto run = RunProcess(kPlayer, args, 60);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;

    // The timing lines of the launch steps, in order (the bundle manager's own marks may come between).
    std::vector<std::string> tags = {"LoggerHelper", "InitChannel", "InitAppVersion", "InitResVersion",
                                     "AssetBundleManager;Initialize", "Startup",
                                     "LoadAssetBundleAsync;luaAssetbundleName",
                                     "LoadAssetBundleAsync;configAssetbundleName", "OnInit"};
    size_t at = 0, beforeOnInit = 0;
    for (auto& tag : tags) {
        auto found = run.out.find("trw;LogTakeTime;Tag=" + tag + ";Milliseconds=", at);
        ASSERT_NE(found, std::string::npos) << tag << "\n" << run.out;
        // Keeps the previous match before moving on. With lines found at 100, 200 and 300 the loop
        // ends with 200 here and 300 in at, so afterwards the pair encloses the stretch between
        // the last two timing lines.
        beforeOnInit = at;
        at = found;
    }
    // The common script runs inside the last step.
    auto common = run.out.find("[game] common script loaded", beforeOnInit);
    EXPECT_TRUE(common != std::string::npos && common < at) << run.out;
    // The versions and channel are those passed to the stage command above. The position found is
    // the lower bound for later searches, which makes them check order as well as presence.
    auto start = run.out.find("[game] GameMain.Start: app 1.0.0, resources 1.0.0, channel CloseHotUpdate");
    ASSERT_NE(start, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[game] language: 欢迎来到示例游戏", start), std::string::npos);
    EXPECT_NE(run.out.find("[game] GameMain.OnApplicationQuit", start), std::string::npos);
    EXPECT_EQ(run.out.find("zeLua exception"), std::string::npos) << run.out;

    // The start screen the script built is drawn, and the click pressed its button, which turned green.
    auto shown = run.out.find("[game] start screen shown", start);
    ASSERT_NE(shown, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("zelua-player: clicking StartButton at 330,1000", shown), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[game] start button clicked", shown), std::string::npos) << run.out;
    std::string png = ReadFile(shot);
    auto image = vanto::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1080);
    ASSERT_EQ(image->height, 2400);
    // Rows are stored from the top while y counts from the bottom, so y = 20 in a 2400-row image
    // reads row 2379. Nothing checks the range: x must stay within 0 to 1079 and y within 0 to
    // 2399. Alpha is left out of the result.
    auto pixel = [&](int x, int yFromBottom) {
        const uint8_t* p = image->rgba.data() + ((image->height - 1 - yFromBottom) * image->width + x) * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    EXPECT_EQ(pixel(20, 20), "0,51,102");      // background
    EXPECT_EQ(pixel(150, 1500), "204,204,204");  // panel
    EXPECT_EQ(pixel(250, 1520), "102,102,204");  // the first news row
    // The panel's own grey is expected here, the same as at 150,1500, because a masked row leaves
    // what lies behind it visible.
    EXPECT_EQ(pixel(250, 1100), "204,204,204");  // the fourth, outside the news viewport's mask
    // The same point as the --click argument, so click positions also count y from the bottom.
    EXPECT_EQ(pixel(330, 1000), "0,204,102");    // the pressed button
    int title = 0;                               // the title's letters near the top
    // Samples 400 points, every second pixel from 140 to 938, and adds one for each that is not
    // background. A count leaves room for differences in letter shapes that an exact colour would
    // not.
    for (int x = 140; x < 940; x += 2) title += pixel(x, 2000) != "0,51,102";
    EXPECT_GT(title, 10);

    // The icon bar: a sliced picture's frame, an atlas icon, and its count in the game's font.
    EXPECT_NE(run.out.find("[game] icon bar shown: banner (picture), coin, gem, heart, shield (atlas), font "
                           "Assets/AssetsPackage/Fonts/DejaVuSansMono-Bold.ttf"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(pixel(183, 260), "250,250,250");  // the frame, 8 pixels wide
    // Nine pixels right of the sample above, more than the frame's width of 8, so both cannot lie
    // on the same side of the frame.
    EXPECT_NE(pixel(192, 260), "250,250,250");
    // Repeats the offset sum of pixel() because that returns text, and the shaded coin needs
    // numbers to compare against ranges.
    const uint8_t* coin = image->rgba.data() + ((image->height - 1 - 270) * image->width + 250) * 4;
    EXPECT_TRUE(coin[0] > 180 && coin[1] > 130 && coin[2] < 80) << pixel(250, 270);  // gold
}

}  // namespace
