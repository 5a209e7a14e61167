// The launch and update screens of a game that ships in English: the sample game, its language table
// given English rows for the launch texts and its common script choosing English, played by the real
// player against a loopback update server (and then without one).
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/SampleReleaseTest.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

// The sample game in English, its main script saying what the version label shows and quitting.
class LaunchTextsTest : public zelua_test::SampleReleaseTest {
  protected:
    void ChangeInstalled(const std::string& dir) override {
        const fs::path package = dir;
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
    }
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
