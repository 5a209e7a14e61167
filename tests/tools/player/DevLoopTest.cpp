// The game developer's loop through the real programs: a game made by `zelua-pack new`, run from its
// folder, edited while it runs, failing loudly, profiled.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "support/Files.h"
#include "support/LiveProcess.h"
#include "support/Process.h"
#include "support/ServedPort.h"
#include "support/TempDir.h"
#include "support/Text.h"
#include "support/ToolPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

// How many frames a --strict run went on after its script error, as the player reports it; -1 when it
// does not say.
int FramesAfterTheStrictError(const std::string& out) {
    // The two captured numbers are the frame of the error and the last frame. "came in frame 3,
    // the run ended after frame 4" gives 4 - 3 = 1, and an end in the same frame gives 0, so -1
    // stays free for a missing line.
    const std::regex said(
        "--strict: the script error came in frame (\\d+), the run ended after frame (\\d+)");
    std::smatch m;
    if (!std::regex_search(out, m, said)) return -1;
    return std::stoi(m[2]) - std::stoi(m[1]);
}

// Gives each test its own temporary folder with a newly made game in it, so edits to scripts,
// settings and saved data never reach another test. serve_ is declared after dir_ and is therefore
// destroyed before it, while the folder it serves from is still there.
class DevLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = dir_ / "game";
        auto made = RunProcess(kPack, {"new", game_});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    void WriteScript(const std::string& packagePath, const std::string& text) {
        // Written beside and moved in, as editors save, so the watcher never sees half a file.
        const fs::path path = game_ + "/AssetsPackage/" + packagePath;
        // The temporary name lies in the target's own folder, so the rename stays on one file
        // system and replaces the old file in a single step. For GameMain.lua it is
        // .GameMain.lua.saving.
        const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".saving");
        WriteFile(temporary.string(), text);
        fs::rename(temporary, path);
    }
    // Takes a path below AssetsPackage, not below its Lua folder, so scripts and configuration
    // files are both reached through it.
    std::string Lua(const std::string& packagePath) { return game_ + "/AssetsPackage/" + packagePath; }

    // A 1.0.1 that differs from the folder in its configuration (its title "Published"), published,
    // signed with the game's key or not, on a zelua-serve started here on `port_`.
    void PublishChangedConfig(bool sign) {
        const std::string config = game_ + "/AssetsPackage/Config/Game.json";
        // The folder's own text is kept, because the changed title must exist in the build alone.
        // Tests compare "Published" from the server with "My Game" from the folder.
        const std::string original = ReadFile(config);
        WriteFile(config, R"({"title": "Published", "build": "1.0.1"})");
        auto built = RunProcess(kPack, {"build", game_, dir_ / "build", "--channel", "Official"});
        // Put back before the exit code is looked at, since a failed ASSERT returns at once and
        // would leave the changed configuration in the game's folder.
        WriteFile(config, original);
        ASSERT_EQ(built.exitCode, 0) << built.err;
        fs::create_directories(dir_ / "server");
        serve_ = std::make_unique<LiveProcess>(kServe, std::vector<std::string>{dir_ / "server"});
        // The server has to be up before publishing, because its port becomes part of the base URL
        // given to the publish command. A port of 0 counts as a server that did not start.
        port_ = zelua_test::ServedPort(*serve_);
        ASSERT_NE(port_, 0) << serve_->out() << serve_->err();
        std::vector<std::string> publish = {"publish", dir_ / "build", dir_ / "server", "--channel", "Official",
                                            "--app-version", "1.0.0", "--res-version", "1.0.1", "--base-url",
                                            "http://127.0.0.1:" + std::to_string(port_) + "/"};
        // Without the key the publish still succeeds but no signature goes up, which is the case
        // the unsigned manifest test needs.
        if (sign) publish.insert(publish.end(), {"--sign-key", game_ + "/manifest_sign_key.pem"});
        auto published = RunProcess(kPack, publish);
        ASSERT_EQ(published.exitCode, 0) << published.err;
    }

    zelua_test::TempDir dir_;
    std::string game_;
    std::unique_ptr<LiveProcess> serve_;
    int port_ = 0;
};

// Takes one unchanged game through the whole chain: run from its folder, checked, built for two
// channels, staged and run packed, then published several times. The order matters, as staging
// needs the CloseHotUpdate build and publishing the Official one.
TEST_F(DevLoopTest, ANewGameRunsFromItsFolderAndPackedAndThePackerTakesItUnchanged) {
    auto dev = RunProcess(kPlayer, {"--dev", game_, "--max-frames", "20", "--fps", "120"}, 60);
    EXPECT_EQ(dev.exitCode, 0) << dev.out << dev.err;
    EXPECT_NE(dev.out.find("[game] My Game: 你好，世界"), std::string::npos) << dev.out;
    EXPECT_EQ(dev.out.find("zeLua exception"), std::string::npos) << dev.out;
    // No update flow without --update-host, so nothing asks the (absent) update server.
    EXPECT_EQ(dev.out.find("ERROR"), std::string::npos) << dev.out;
    // The framework's own trace lines stay out of a development run's console.
    EXPECT_EQ(dev.out.find("trw;LogTakeTime"), std::string::npos) << dev.out;
    EXPECT_TRUE(fs::is_directory(game_ + "/.zelua/data"));

    auto check = RunProcess(kPack, {"check", game_});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    const std::string settings = game_ + "/zelua_settings.json";
    for (const std::string channel : {"CloseHotUpdate", "Official"}) {
        auto built = RunProcess(kPack, {"build", game_, dir_ / ("build-" + channel), "--channel", channel});
        ASSERT_EQ(built.exitCode, 0) << channel << built.err;
    }
    auto staged = RunProcess(kPack, {"stage", dir_ / "build-CloseHotUpdate", dir_ / "streaming", "--channel",
                                     "CloseHotUpdate", "--app-version", "1.0.0", "--res-version", "1.0.0",
                                     "--settings", settings, "--dont-ab", game_ + "/DontAB"});
    ASSERT_EQ(staged.exitCode, 0) << staged.err;
    // This run gets no --dev and no game folder, just the staged files and a separate data folder,
    // so the same greeting here shows that the packed game carries its scripts and configuration.
    auto packed = RunProcess(kPlayer, {"--streaming-assets", dir_ / "streaming", "--persistent-data",
                                       dir_ / "persistent", "--max-frames", "20", "--fps", "120"}, 60);
    EXPECT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_NE(packed.out.find("[game] My Game: 你好，世界"), std::string::npos) << packed.out;

    // Publishing: signed with the game's own key; an old or equal resource version is refused.
    auto publish = [&](const std::string& version, bool force) {
        std::vector<std::string> args = {"publish", dir_ / "build-Official", dir_ / "server", "--channel", "Official",
                                         "--app-version", "1.0.0", "--res-version", version, "--base-url",
                                         "http://127.0.0.1:8000/", "--sign-key", game_ + "/manifest_sign_key.pem"};
        if (force) args.push_back("--force");
        return RunProcess(kPack, args);
    };
    EXPECT_EQ(publish("1.0.1", false).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "server/AssetBundles/AssetBundles.sig"));
    // With 1.0.1 published, the three cases are the equal version, the one just below it and one
    // from an older minor version. Equal is refused just like older.
    for (const std::string old : {"1.0.1", "1.0.0", "0.9.9"}) {
        auto refused = publish(old, false);
        EXPECT_EQ(refused.exitCode, 1) << old;
        EXPECT_NE(refused.err.find("is not newer than the published 1.0.1"), std::string::npos) << refused.err;
    }
    // The refused attempts must leave the server as it was, so the version file still holds the
    // one accepted publish.
    EXPECT_EQ(ReadFile(dir_ / "server/AssetBundles/res_version.bytes"), "1.0.1");
    // --force takes the server back from 1.0.1 to 1.0.0, and the version file follows it down. The
    // plain publish of 1.0.2 after it shows that normal publishing goes on from there.
    EXPECT_EQ(publish("1.0.0", true).exitCode, 0);
    EXPECT_EQ(ReadFile(dir_ / "server/AssetBundles/res_version.bytes"), "1.0.0");
    EXPECT_EQ(publish("1.0.2", false).exitCode, 0);

    // A folder in use is never overwritten.
    auto again = RunProcess(kPack, {"new", game_});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("is not an empty folder"), std::string::npos) << again.err;
}

// One long run receives four edits in turn. The variable at holds the position of the last output
// found, and later waits start from it, so a line printed before an edit cannot pass for its
// result.
TEST_F(DevLoopTest, EditsWhileRunningReloadTheModuleOrRestartLuaAndAFailedCompileKeepsTheOldCode) {
    // Builds the same script with just the version word in the tick line changed. GameMain and the
    // tick count are kept when they already exist, so a reload goes on with the running state. A
    // line on every tenth tick gives the waits fresh output without flooding it.
    auto main = [](const std::string& version) {
        return "local cjson = require('cjson')\n"
               "GameMain = GameMain or {}\n"
               "function GameMain.Start()\n"
               "    local text = ZeluaManager.Instance:LoadConfig('Game')\n"
               "    Game.Log('started ' .. cjson.decode(text).title)\n"
               "end\n"
               "function GameMain.Tick()\n"
               "    Game.ticks = (Game.ticks or 0) + 1\n"
               "    if Game.ticks % 10 == 0 then Game.Log('" + version + " tick') end\n"
               "end\n"
               "function GameMain.OnReload(name) Game.Log('told of reload ' .. name) end\n"
               "function GameMain.OnApplicationQuit() end\n";
    };
    WriteScript("Lua/App/GameMain.lua", main("version one"));
    LiveProcess run(kPlayer, {"--dev", game_, "--console", "--timeout", "90", "--fps", "60"});
    // The waits come before the first edit, so the game is known to be running the first version
    // when the file changes under it.
    ASSERT_NE(run.WaitFor("[game] version one tick", 60), std::string::npos) << run.out() << run.err();
    ASSERT_NE(run.out().find("[game] started My Game"), std::string::npos);

    // A module rewritten during the run: run again in the running machine, the game told.
    WriteScript("Lua/App/GameMain.lua", main("version two"));
    size_t at = run.WaitFor("[game] told of reload App.GameMain", 20);
    ASSERT_NE(at, std::string::npos) << run.out();
    at = run.WaitFor("[game] version two tick", 20, at);
    ASSERT_NE(at, std::string::npos) << run.out();
    // The inner find gives the first start line and the outer one searches from one character
    // later, so npos means the game was started exactly once up to here.
    EXPECT_EQ(run.out().find("[game] started My Game", run.out().find("[game] started My Game") + 1),
              std::string::npos) << "a module reload is not a restart";

    // One that does not compile: the error with chunk and line, and the old code goes on.
    WriteScript("Lua/App/GameMain.lua", main("version three") + "function GameMain.Broken(");
    const std::string brokenLine = std::to_string(Count(main("version three"), "\n") + 1);
    at = run.WaitFor("script reload failed: App.GameMain: App/GameMain.lua:" + brokenLine + ":", 20, at);
    ASSERT_NE(at, std::string::npos) << run.out();
    // Searched from the position of the error, so the tick found was printed after the failed
    // reload: version two is still running.
    ASSERT_NE(run.WaitFor("[game] version two tick", 20, at), std::string::npos) << run.out();
    EXPECT_EQ(run.out().find("[game] version three tick"), std::string::npos);

    // A configuration change restarts Lua on the rebuilt game: GameMain.Start sees the new file.
    WriteScript("Lua/App/GameMain.lua", main("version four"));
    // The title is printed by Start alone, so "started Renamed" needs a fresh run of Start with
    // the new file. A module reload, which leaves Start uncalled, could not print it.
    WriteFile(Lua("Config/Game.json"), R"({"title": "Renamed", "build": "1.0.1"})");
    at = run.WaitFor("[game] started Renamed", 30, at);
    ASSERT_NE(at, std::string::npos) << run.out();
    ASSERT_NE(run.WaitFor("[game] version four tick", 20, at), std::string::npos) << run.out();

    // The console runs lines in the game's machine.
    run.Write("Game.ticks > 0\n");
    // The console echoes the line after its prompt and prints the value of the expression under
    // it, with no return written in front.
    EXPECT_NE(run.WaitFor("lua> Game.ticks > 0\ntrue\n", 20), std::string::npos) << run.out();
    // Ends the run through the game's own quit, so exit code 0 also covers the normal shutdown
    // path well before the 90 second time-out.
    run.Write("VantoEngine.Application.Quit()\n");
    EXPECT_EQ(run.Wait(30), 0) << run.out() << run.err();
    EXPECT_EQ(run.out().find("zeLua exception"), std::string::npos) << run.out();
}

// sed -i saves by writing a new file beside and renaming it over the old one.
TEST_F(DevLoopTest, ALuaFileSavedBySedInPlaceIsReloadedAsAModule) {
    WriteScript("Lua/App/GameMain.lua",
                "GameMain = GameMain or {}\nfunction GameMain.Start() Game.Log('started') end\n"
                "function GameMain.Tick()\n    Game.ticks = (Game.ticks or 0) + 1\n"
                "    if Game.ticks % 10 == 0 then Game.Log('price 15') end\nend\n"
                "function GameMain.OnReload(name) Game.Log('told of reload ' .. name) end\n");
    LiveProcess run(kPlayer, {"--dev", game_, "--timeout", "90", "--fps", "60"});
    size_t at = run.WaitFor("[game] price 15", 60);
    ASSERT_NE(at, std::string::npos) << run.out() << run.err();
    // sed is run for real because it makes its own temporary file in the script's folder before
    // the rename, and the watcher may see that file come and go.
    auto sed = RunProcess("/bin/sed", {"-i", "s/price 15/price 99/", Lua("Lua/App/GameMain.lua")});
    ASSERT_EQ(sed.exitCode, 0) << sed.err;
    at = run.WaitFor("[game] told of reload App.GameMain", 20, at);
    ASSERT_NE(at, std::string::npos) << run.out();
    // The new price is looked for after the reload message, so it comes from the reloaded Tick.
    EXPECT_NE(run.WaitFor("[game] price 99", 20, at), std::string::npos) << run.out();
    // sed's temporary file must not be taken for a change that needs a rebuild. The start line
    // counted once below says the same from the game's side.
    EXPECT_EQ(run.out().find("rebuilding and restarting Lua"), std::string::npos) << run.out();
    EXPECT_EQ(Count(run.out(), "[game] started"), 1u) << run.out();
    // Nothing in this script quits, so the player is stopped by signal instead of being left to
    // run into its time-out.
    run.Signal(SIGTERM);
    run.Wait(30);
}

TEST_F(DevLoopTest, AScriptErrorIsPrintedOnceWithItsTracebackAndStrictEndsTheRunWithFour) {
    WriteScript("Lua/App/Common/Main.lua", "Game = {}\nfunction Game.Log(t) VantoEngine.Debug.Log('[game] ' .. t) end\n"
                                           "Game.Log('common loaded')\n");
    WriteScript("Lua/App/GameMain.lua", "GameMain = {}\nlocal function inner() error('boom in start') end\n"
                                        "function GameMain.Start()\n    inner()\nend\n");
    // One way of running the same failing game: the flags added, the exit code they lead to, and
    // whether an ordinary log line still reaches the console.
    struct Case {
        std::vector<std::string> flags;
        int exitCode;
        bool infoShown;
    };
    // Without --strict the error does not end the run, which reaches its 30 frames and exits with
    // 0. With it the exit code is 4. The last case raises the log level, which hides "common
    // loaded" but must not hide the error.
    const std::vector<Case> cases = {
        {{"--max-frames", "30"}, 0, true},
        {{"--strict", "--timeout", "60"}, 4, true},
        {{"--strict", "--timeout", "60", "--log-level", "error"}, 4, false},
    };
    for (const auto& c : cases) {
        const std::string log = dir_ / "run.log";
        // The cases share one log path, so the old file is removed first and the counts below
        // belong to the current run.
        fs::remove(log);
        std::vector<std::string> args = {"--dev", game_, "--fps", "120", "--log", log};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = RunProcess(kPlayer, args, 90);
        // The last flag tells the cases apart in a failure message: 30, 60 or error.
        const std::string label = c.flags.back();
        EXPECT_EQ(r.exitCode, c.exitCode) << label << r.out << r.err;
        // The first case has no strict error and so no line to read frames from, and
        // FramesAfterTheStrictError would return -1 for it.
        if (c.exitCode == 4) {
            // Within a frame or two of the error, not at the time-out.
            const int after = FramesAfterTheStrictError(r.out);
            EXPECT_TRUE(after >= 0 && after <= 2) << label << ": " << after << "\n" << r.out;
        }
        EXPECT_EQ(Count(r.out, "boom in start"), 1u) << label << r.out;
        EXPECT_NE(r.out.find("App/GameMain.lua:2: boom in start"), std::string::npos) << label << r.out;
        EXPECT_NE(r.out.find("stack traceback:"), std::string::npos) << label << r.out;
        EXPECT_NE(r.out.find("App/GameMain.lua:4: in"), std::string::npos) << label << r.out;
        // Compares whether the line was found with whether it should be, so one check covers both
        // the shown and the hidden case.
        EXPECT_EQ(r.out.find("[game] common loaded") != std::string::npos, c.infoShown) << label << r.out;
        // The log file keeps every line, the log capture's repeat of the error included.
        const std::string logged = ReadFile(log);
        EXPECT_GE(Count(logged, "boom in start"), 2u) << label << logged;
        EXPECT_NE(logged.find("trw;LogTakeTime"), std::string::npos) << label;
    }
}

// The finding comes from the check made before the game starts. A strict run therefore ends with 4
// and no line of the game, while a normal run prints the same finding and goes on.
TEST_F(DevLoopTest, TheChecksFindingsArePrintedOnceAtTheStartAndStrictEndsTheRunOnThemBeforeTheGame) {
    // A language row copied and not renumbered.
    const std::string language = Lua("Config/Language.json");
    auto table = nlohmann::json::parse(ReadFile(language));
    // The copy goes in at the end and keeps the id of the first row, so the expected message names
    // row 3 and id 1.
    table["tData"].push_back(table["tData"][0]);
    WriteFile(language, table.dump());
    const std::string duplicate = "Config/Language.json: row 3: id 1 is used twice";

    auto strict = RunProcess(kPlayer, {"--dev", game_, "--strict", "--fps", "120", "--timeout", "60"}, 90);
    EXPECT_EQ(strict.exitCode, 4) << strict.out << strict.err;
    EXPECT_EQ(Count(strict.err, duplicate), 1u) << strict.err;
    // Every line the game logs begins with "[game]", so finding none means its scripts never got
    // as far as logging.
    EXPECT_EQ(strict.out.find("[game]"), std::string::npos) << "the game started\n" << strict.out;

    // Without --strict the game runs; a compile error the check found is not told again when the game
    // requires the module.
    WriteScript("Lua/App/Broken.lua", "local price = (\n");
    WriteScript("Lua/App/GameMain.lua",
                "GameMain = {}\nfunction GameMain.Start()\n    Game.Log('started')\n"
                "    require('App.Broken')\nend\n");
    auto run = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--max-frames", "30"}, 60);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[game] started"), std::string::npos) << run.out;
    // The check writes to the error stream while the game's messages come on the other, so both
    // are joined before counting. A repeat on either stream would make the count 2.
    const std::string both = run.err + run.out;
    EXPECT_EQ(Count(both, duplicate), 1u) << both;
    EXPECT_EQ(Count(both, "Broken.lua:2: unexpected symbol near <eof>"), 1u) << both;
}

TEST_F(DevLoopTest, AnErrorInAHookEveryFrameIsPrintedOnceAndCounted) {
    WriteScript("Lua/App/Common/Main.lua", "Game = {}\nfunction Game.Log(t) VantoEngine.Debug.Log('[game] ' .. t) end\n"
                                           "function Update()\n    local t = nil\n    return t.field\nend\n");
    const std::string log = dir_ / "run.log";
    auto r = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--max-frames", "40", "--log", log}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string message = "luaUpdate err : App/Common/Main.lua:5: attempt to index a nil value (local 't')";
    EXPECT_EQ(Count(r.out, message), 1u) << r.out;
    EXPECT_NE(r.out.find("App/Common/Main.lua:5: in function 'Update'"), std::string::npos) << r.out;
    const size_t logged = Count(ReadFile(log), message);
    // Makes sure the hook really failed over and over. With a single failure the console count
    // below would have nothing to prove.
    EXPECT_GE(logged, 10u);
    // The console says how often, and the log file holds each one (and the capture's echo of each).
    EXPECT_NE(r.out.find("zelua-player: the error above was repeated " + std::to_string(logged / 2 - 1) +
                         " more times"),
              std::string::npos)
        << r.out;
}

// GameMain has neither Tick nor OnApplicationQuit here, and quitting goes past both. If a missing
// hook were called anyway, Lua would raise "attempt to call", and --strict would turn that into
// exit code 4.
TEST_F(DevLoopTest, AGameWithOnlyItsStartQuitsCleanlyUnderStrict) {
    WriteScript("Lua/App/GameMain.lua", "GameMain = {}\nfunction GameMain.Start()\n"
                                        "    Game.Log('only start')\n    VantoEngine.Application.Quit()\nend\n");
    auto r = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--timeout", "60", "--strict"}, 90);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[game] only start"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("attempt to call"), std::string::npos) << r.out;
}

// Tells two kinds of repeated error apart. The clicks fail in frames 10, 20 and 30, with good
// frames between them, so each is news to the developer. The hook fails in frames 40 to 49 without
// a gap, so it is one error with a count.
TEST_F(DevLoopTest, SeparateClicksErrorsArePrintedEachAndAFrameRunIsCountedNextToItsError) {
    // Three clicks, ten frames apart, on a button whose handler fails; then a hook failing in ten
    // consecutive frames; then a line of the game.
    WriteScript("Lua/App/GameMain.lua",
                "GameMain = {}\n"
                "local V = VantoEngine\n"
                "function GameMain.Start()\n"
                "    local canvas = V.GameObject.New('Canvas', V.RectTransform, V.Canvas)\n"
                "    local go = V.GameObject.New('Buy', V.RectTransform, V.UI.Image, V.UI.Button)\n"
                "    go.transform:SetParent(canvas.transform, false)\n"
                "    go.transform.sizeDelta = V.Vector2.New(300, 300)\n"
                "    go:GetComponent(V.UI.Button).onClick:AddListener(function() error('price missing') end)\n"
                "end\n"
                "local function perFrame() error('every frame') end\n"
                "function GameMain.Tick()\n"
                "    local f = Game.frames\n"
                "    if f == 10 or f == 20 or f == 30 then\n"
                "        V.EventSystems.EventSystem.Click(V.Vector2.New(540, 1200))\n"
                "    elseif f >= 40 and f < 50 then perFrame()\n"
                "    elseif f == 60 then Game.Log('after the run')\n"
                "    end\n"
                "end\n");
    // 70 frames leave room for the line logged in frame 60, which marks a point after the failing
    // frames but before the end of the run.
    auto r = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--max-frames", "70"}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Count(r.out, "App/GameMain.lua:8: price missing"), 3u) << r.out;
    EXPECT_EQ(Count(r.out, "App/GameMain.lua:10: every frame"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, "was repeated"), 1u) << r.out;
    // Ten failing frames make one printed error and nine repeats.
    const size_t count = r.out.find("zelua-player: the error above was repeated 9 more times");
    ASSERT_NE(count, std::string::npos) << r.out;
    // The count has to come before the line of frame 60, so it is told when the errors stop and
    // not saved up for the end of the run.
    EXPECT_LT(count, r.out.find("[game] after the run")) << r.out;
}

// At the default level the console shows the error's own text and none of the game-server client's
// trace lines; the log file keeps every line as written.
TEST_F(DevLoopTest, TheConsoleShowsErrorsOwnTextAndTheLogFileKeepsTheTraces) {
    WriteScript("Lua/App/GameMain.lua", "GameMain = {}\nfunction GameMain.Start()\n"
                                        "    TolvexClient.New('127.0.0.1', 9, 100):disconnect()\n"
                                        "    error('start failed')\nend\n");
    const std::string log = dir_ / "run.log";
    auto r = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--max-frames", "20", "--log", log}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The line break in front means the message begins its line, with none of the prefix that the
    // log file has before it.
    EXPECT_NE(r.out.find("\nzeLua exception : App/GameMain.lua:4: start failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR;qxgame;Log="), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("网络断开"), std::string::npos) << r.out;
    const std::string logged = ReadFile(log);
    EXPECT_NE(logged.find("ERROR;qxgame;Log=zeLua exception : App/GameMain.lua:4: start failed"), std::string::npos);
    EXPECT_NE(logged.find("网络断开;1"), std::string::npos);
}

// The callback runs after Start has returned, so the error is not raised under the call to Start.
// It must still be caught with its traceback and end a strict run as quickly as an error in Start
// does.
TEST_F(DevLoopTest, AnErrorInACallbackCarriesItsTracebackAndEndsAStrictRun) {
    WriteScript("Lua/App/GameMain.lua", "GameMain = {}\nfunction GameMain.Start()\n"
                                        "    VantoEngine.Tweening.Tweeno.DelayedCall(0.05, function()\n"
                                        "        local order = nil\n        return order.total\n    end)\nend\n");
    auto r = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--timeout", "60", "--strict"}, 90);
    EXPECT_EQ(r.exitCode, 4) << r.out << r.err;
    const int after = FramesAfterTheStrictError(r.out);
    EXPECT_TRUE(after >= 0 && after <= 2) << after << "\n" << r.out;
    EXPECT_EQ(Count(r.out, "App/GameMain.lua:5: attempt to index a nil value (local 'order')"), 1u) << r.out;
    EXPECT_NE(r.out.find("stack traceback:"), std::string::npos) << r.out;
}

TEST_F(DevLoopTest, AProfileIsTraceEventJsonWithThePhasesAndScreenshotsAreNumbered) {
    // Also: a module found only on the host's Lua path stays out of reach.
    const std::string stray = dir_ / "hostlua";
    // The module logs a line as soon as it is loaded, so a leak shows up even if require were to
    // fail afterwards.
    WriteFile(stray + "/stray.lua", "Game.Log('STRAY LOADED') return {}\n");
    // The player inherits these variables. Lua 5.4 looks at LUA_PATH_5_4 before LUA_PATH, so both
    // are set, and a player that read either one would find the module.
    setenv("LUA_PATH", (stray + "/?.lua").c_str(), 1);
    setenv("LUA_PATH_5_4", (stray + "/?.lua").c_str(), 1);
    // pcall turns the failed require into false, so the game prints "stray false" and runs on. The
    // extra brackets keep the first result and drop the error text.
    WriteScript("Lua/App/GameMain.lua", "GameMain = {}\nfunction GameMain.Start()\n"
                                        "    Game.Log('stray ' .. tostring((pcall(require, 'stray'))))\nend\n");
    const std::string profile = dir_ / "profile.json";
    const std::string shots = dir_ / "shots";
    auto r = RunProcess(kPlayer, {"--dev", game_, "--max-frames", "60", "--fps", "120", "--profile", profile,
                                  "--screenshot-every", "25", shots}, 60);
    // Cleared before the first ASSERT, which could leave the test early and pass the paths on to
    // programs started by later tests in this process.
    unsetenv("LUA_PATH");
    unsetenv("LUA_PATH_5_4");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[game] stray false"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("STRAY LOADED"), std::string::npos);

    const auto doc = nlohmann::json::parse(ReadFile(profile));
    ASSERT_TRUE(doc.contains("traceEvents") && doc["traceEvents"].is_array());
    std::set<std::string> names;
    int frames = 0;
    for (const auto& e : doc["traceEvents"]) {
        ASSERT_TRUE(e.contains("name") && e.contains("ph") && e.contains("pid") && e.contains("tid")) << e;
        // In the trace event format "X" marks a complete event, which has both a start and a
        // duration. Other kinds need not have a duration, so they are skipped after the fields
        // common to all are checked.
        if (e["ph"] != "X") continue;
        ASSERT_TRUE(e["ts"].is_number() && e["dur"].is_number() && e["dur"].get<double>() >= 0) << e;
        names.insert(e["name"].get<std::string>());
        if (e["name"] == "frame") ++frames;
    }
    // Each frame of the run has one event of its own, so --max-frames 60 gives exactly 60.
    EXPECT_EQ(frames, 60);
    for (const char* phase : {"frame", "main-thread queue", "web completions", "fixed steps", "updates", "routines",
                              "late updates", "end-of-frame routines", "destruction", "bundle web requests",
                              "bundle loaders", "asset loaders", "Update", "LateUpdate"})
        EXPECT_TRUE(names.contains(phase)) << phase;

    std::set<std::string> files;
    for (const auto& f : fs::directory_iterator(shots)) files.insert(f.path().filename().string());
    // Every 25th frame of 60 gives frames 25 and 50, as 75 is never reached. The whole set is
    // compared, so an extra file fails too.
    EXPECT_EQ(files, (std::set<std::string>{"frame-000025.png", "frame-000050.png"}));
    // A PNG file starts with one byte that is not text, followed by the letters PNG, so the three
    // characters from index 1 are enough to tell the format.
    EXPECT_EQ(ReadFile(shots + "/frame-000025.png").substr(1, 3), "PNG");
}

TEST_F(DevLoopTest, WithAnUpdateHostADevRunTakesTheHotUpdateAndWithoutOneTheFolderWins) {
    // A failed ASSERT in the helper leaves only the helper. The wrapper makes the test stop as
    // well, before it uses a port that was never set.
    ASSERT_NO_FATAL_FAILURE(PublishChangedConfig(true));
    const std::string port = std::to_string(port_);

    // The choice 0 takes the first button of a prompt, so the run gets through the update without
    // anyone at the keyboard.
    auto updated = RunProcess(kPlayer, {"--dev", game_, "--update-host", "127.0.0.1:" + port, "--auto-click", "0",
                                        "--fps", "120", "--timeout", "60", "--max-frames", "400"}, 90);
    EXPECT_NE(updated.out.find("[game] Published: "), std::string::npos) << updated.out << updated.err;

    // Without the update host the folder wins: the downloaded bundles of 1.0.1 are set aside, said in
    // one line, and the folder's own configuration shows.
    auto next = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--max-frames", "60"}, 60);
    EXPECT_EQ(Count(next.out, "zelua-player: downloaded resources 1.0.1 set aside"), 1u) << next.out;
    EXPECT_EQ(next.out.find("the writable data holds"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("[game] My Game: "), std::string::npos) << next.out;
    EXPECT_EQ(next.out.find("[game] Published: "), std::string::npos) << next.out;
    // Set aside once: the next run has nothing to say about it.
    auto after = RunProcess(kPlayer, {"--dev", game_, "--fps", "120", "--max-frames", "60"}, 60);
    EXPECT_EQ(after.out.find("set aside"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("[game] My Game: "), std::string::npos) << after.out;
}

// No update server: the prompt says why, and with startInstalledAfterFailures set, the second failure
// offers to start with the installed resources (the game starts when it is taken).
TEST_F(DevLoopTest, WithoutAnUpdateServerThePromptSaysWhyAndCanOfferTheInstalledGame) {
    // Both runs use these same arguments, so the setting written between them is what changes the
    // outcome. No update server is expected on port 9, and the connection fails at once.
    const std::vector<std::string> args = {"--dev", game_, "--update-host", "127.0.0.1:9", "--auto-click", "1",
                                           "--fps", "120", "--max-frames", "200"};
    auto retrying = RunProcess(kPlayer, args, 60);
    // Seeing the prompt at least twice shows that the update was tried again after the first
    // failure. The reason in brackets must be there each time.
    EXPECT_GE(Count(retrying.out, "== 提示 ==\n网络异常，请检查网络后重试\n(Failed to connect to 127.0.0.1 port 9"), 2u)
        << retrying.out;
    EXPECT_EQ(retrying.out.find("开始游戏"), std::string::npos) << retrying.out;
    EXPECT_EQ(retrying.out.find("[game] My Game: "), std::string::npos) << retrying.out;

    const std::string settings = game_ + "/zelua_settings.json";
    // The ordered kind of JSON keeps the keys in the order of the file, so the rewritten settings
    // differ by the new key and not by a reshuffle.
    auto j = nlohmann::ordered_json::parse(ReadFile(settings));
    // With 2 the first failure offers a retry and the second adds the start button, which is why
    // exactly two prompts are counted below.
    j["startInstalledAfterFailures"] = 2;
    WriteFile(settings, j.dump(2));
    auto offered = RunProcess(kPlayer, args, 60);
    EXPECT_EQ(offered.exitCode, 0) << offered.err;
    // --auto-click counts from 0 and the prompt from 1, so the choice 1 is shown as 2, the start
    // button.
    const size_t offer = offered.out.find("也可以先用已安装的资源开始游戏。\n  [1] 重试\n  [2] 开始游戏\n  -> 2");
    ASSERT_NE(offer, std::string::npos) << offered.out;
    EXPECT_EQ(Count(offered.out, "== 提示 =="), 2u) << offered.out;
    // Searched from the offer onwards, so the game started because the offer was taken and not
    // before it.
    EXPECT_NE(offered.out.find("[game] My Game: ", offer), std::string::npos) << offered.out;
}

// A manifest without a valid signature is not a network error, and the prompt says so.
TEST_F(DevLoopTest, AnUnsignedManifestIsNamedAsSuchNotAsANetworkError) {
    // The server itself works and has the new resources; just the signature file is absent. The
    // player's request for it gets a 404, which the prompt passes on as its reason.
    ASSERT_NO_FATAL_FAILURE(PublishChangedConfig(false));
    const std::string port = std::to_string(port_);
    auto r = RunProcess(kPlayer, {"--dev", game_, "--update-host", "127.0.0.1:" + port, "--auto-click", "0",
                                  "--fps", "120", "--max-frames", "200"}, 60);
    EXPECT_NE(r.out.find("== 提示 ==\n更新清单的签名缺失或不符，无法确认更新来自发布者（这不是网络问题）\n"
                         "(manifest signature unavailable: HTTP/1.1 404 Not Found)"),
              std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("网络异常"), std::string::npos) << r.out;
    // The unsigned resources must not be used either, so the title found only in the published
    // build may not appear.
    EXPECT_EQ(r.out.find("[game] Published: "), std::string::npos) << r.out;
}

// The script prints the saved coins before it stores 99, so each run shows what the run before it
// left behind: none at first, 99 after --fresh, none again after --fresh=all.
TEST_F(DevLoopTest, FreshKeepsTheSavedPreferencesUnlessAll) {
    WriteScript("Lua/App/GameMain.lua",
                "GameMain = {}\nfunction GameMain.Start()\n"
                "    local P = App.Crypto.CryptoPrefs\n"
                "    VantoEngine.Debug.Log('[game] coins ' .. P.GetString('coins', 'none'))\n"
                "    P.SetString('coins', '99'); P.Save()\nend\n");
    const std::string data = game_ + "/.zelua/data";
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--dev", game_, "--fps", "120", "--max-frames", "30"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(kPlayer, args, 60);
    };
    auto first = run({});
    EXPECT_NE(first.out.find("[game] coins none"), std::string::npos) << first.out << first.err;
    // A file that is not part of the preferences shows whether the data folder was really emptied,
    // since the kept coins alone would look the same if --fresh did nothing.
    WriteFile(data + "/left-over.txt", "from an earlier run");
    auto fresh = run({"--fresh"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_NE(fresh.out.find("[game] coins 99"), std::string::npos) << fresh.out;
    EXPECT_FALSE(fs::exists(data + "/left-over.txt"));
    auto all = run({"--fresh=all"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.out.find("[game] coins none"), std::string::npos) << all.out;
}

TEST_F(DevLoopTest, NewerWritableResourcesAreNamedAtStartAndFreshClearsThem) {
    auto built = RunProcess(kPack, {"build", game_, dir_ / "build", "--channel", "CloseHotUpdate"});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    auto staged = RunProcess(kPack, {"stage", dir_ / "build", dir_ / "streaming", "--channel", "CloseHotUpdate",
                                     "--app-version", "1.0.0", "--res-version", "1.0.0", "--settings",
                                     game_ + "/zelua_settings.json"});
    ASSERT_EQ(staged.exitCode, 0) << staged.err;
    const std::string persistent = dir_ / "persistent";
    // Only the version file is written, with 1.0.5 against the staged 1.0.0, as if a later update
    // had been downloaded into this folder.
    WriteFile(persistent + "/AssetBundles/res_version.bytes", "1.0.5");
    const std::vector<std::string> base = {"--streaming-assets", dir_ / "streaming", "--persistent-data", persistent,
                                           "--max-frames", "10", "--fps", "120"};
    // Newer data is worth a message but is no error, so the run still ends with 0.
    auto stale = RunProcess(kPlayer, base, 60);
    EXPECT_EQ(stale.exitCode, 0) << stale.err;
    EXPECT_EQ(Count(stale.out, "the writable data holds resources 1.0.5, newer than the packaged 1.0.0"), 1u)
        << stale.out;

    auto args = base;
    args.push_back("--fresh");
    auto fresh = RunProcess(kPlayer, args, 60);
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.out.find("the writable data holds"), std::string::npos) << fresh.out;
    // The folder is filled again from the packaged game during the same run, so the version file
    // exists and now holds the packaged 1.0.0.
    EXPECT_EQ(ReadFile(persistent + "/AssetBundles/res_version.bytes"), "1.0.0");

    // --fresh never empties a folder that holds the game.
    auto refused = RunProcess(kPlayer, {"--streaming-assets", dir_ / "streaming", "--persistent-data", dir_.str(),
                                        "--fresh", "--max-frames", "1"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(fs::is_directory(dir_ / "streaming"));
}

}  // namespace
