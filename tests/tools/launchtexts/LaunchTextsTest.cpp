// The launch and update screens of a game that ships in English: the sample game, its language table
// given English rows for the launch texts and its common script choosing English, played by the real
// player against a loopback update server (and then without one).
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "pack/Pack.h"
#include "serve/Serve.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zelua_test::ReadFile;
using zelua_test::RunProcess;
using zelua_test::WriteFile;

const std::string kPlayer = ZELUA_PLAYER_PATH;
const std::string kSamples = ZELUA_SAMPLES_DIR;
const std::string kSettings = kSamples + "/settings/zelua_settings.json";
constexpr const char* kChannel = "OnlineVomu";

class LaunchTextsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        streaming_ = dir_ / "streaming";
        persistent_ = dir_ / "persistent";
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<zelua::serve::Server>(zelua::serve::ServeOptions{dir_ / "server", 0, {}, {}});
        server_->Start();
        const std::string host = "127.0.0.1:" + std::to_string(server_->port());
        const std::string rules = kSamples + "/game/rules.json";
        const fs::path package = dir_ / "package";
        fs::copy(kSamples + "/game/AssetsPackage", package, fs::copy_options::recursive);

        // English rows for some launch texts; the download-size prompt's quit button (12) has none,
        // so it keeps the template's word.
        auto language = nlohmann::json::parse(ReadFile(package / "Config/Language.json"));
        auto row = [](int id, const std::string& cn, const std::string& en) {
            return nlohmann::json{{"id", id}, {"text1", {cn}}, {"text2", nlohmann::json::array()},
                                  {"text3", {en}}, {"text4", nlohmann::json::array()}};
        };
        language["tData"].push_back(row(90003, "版本号:", "Version "));
        language["tData"].push_back(row(90005, "更新提示", "New resources"));
        language["tData"].push_back(row(90006, "发现新资源 {0}，是否下载？", "Download {0} of new resources?"));
        language["tData"].push_back(row(90007, "提示", "Notice"));
        language["tData"].push_back(row(90008, "网络异常，请检查网络后重试", "Cannot reach the server"));
        language["tData"].push_back(row(90009, "重试", "Retry"));
        language["tData"].push_back(row(90011, "继续", "Continue"));
        WriteFile(package / "Config/Language.json", language.dump(1));
        WriteFile(package / "Lua/App/Common/Main.lua",
                  ReadFile(package / "Lua/App/Common/Main.lua") +
                      "\nLanguageUtil.LanguagePlayerPrefs.Language = LanguageUtil.LanguageType.EN\n");
        WriteFile(package / "Lua/App/GameMain.lua",
                  "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
                  "  local label = VantoEngine.GameObject.Find('_Text_VersionNumber')\n"
                  "  Game.Log('version label: ' .. label:GetComponent(VantoEngine.UI.Text).text)\n"
                  "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2\nend\n");
        zelua::pack::Build({package, dir_ / "build1", kChannel, rules, kSettings});
        zelua::pack::Stage({dir_ / "build1", streaming_, kChannel, "1.0.0", "1.0.0", {}, {}, kSettings, host});

        WriteFile(package / "Config/Notes.txt", "new in 1.0.1");
        zelua::pack::Build({package, dir_ / "build2", kChannel, rules, kSettings});
        zelua::pack::Publish({dir_ / "build2", dir_ / "server", kChannel, "1.0.0", "1.0.1", "http://" + host + "/",
                              {}, {}, {}, {}});
    }
    void TearDown() override { server_->Stop(); }

    zelua_test::ProcessResult Play(double timeout) {
        return RunProcess(kPlayer,
                          {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--auto-click", "0",
                           "--fps", "120", "--timeout", std::to_string(timeout)},
                          timeout + 30);
    }

    zelua_test::TempDir dir_;
    std::string streaming_, persistent_;
    std::unique_ptr<zelua::serve::Server> server_;
};

TEST_F(LaunchTextsTest, AnEnglishGameShowsItsLaunchTextsFromItsLanguageTable) {
    auto run = Play(30);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The download-size prompt: English where the table has a row, the template's word where not.
    const auto prompt = run.out.find("== New resources ==\nDownload ");
    ASSERT_NE(prompt, std::string::npos) << run.out;
    const auto body = run.out.substr(prompt, run.out.find("  -> 1", prompt) - prompt);
    EXPECT_NE(body.find(" of new resources?\n  [1] Continue\n  [2] 退出\n"), std::string::npos) << body;
    EXPECT_EQ(body.find("发现新资源"), std::string::npos) << body;
    EXPECT_NE(run.out.find("[game] version label: Version 1.0.0_1.0.0"), std::string::npos) << run.out;

    // Without an update server the network error notice is in English too.
    server_->Stop();
    fs::remove_all(persistent_);
    auto offline = Play(6);
    // (The reason follows the text on a line of its own.)
    const auto notice = offline.out.find("== Notice ==\nCannot reach the server\n(");
    ASSERT_NE(notice, std::string::npos) << offline.out;
    EXPECT_NE(offline.out.find(")\n  [1] Retry\n", notice), std::string::npos) << offline.out;
    EXPECT_EQ(offline.out.find("网络异常"), std::string::npos) << offline.out;
}

}  // namespace
