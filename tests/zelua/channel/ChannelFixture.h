/*
 * Supplies the base class and the log helpers that the channel tests share. SetUp brings the
 * static channel, build and log state into a known condition and installs a new recording
 * activity, and TearDown resets that state so that it does not reach the next test. Tests use the
 * manager singleton through manager() and compare logged text through InfoLines(), which empties
 * the log as it reads.
 */
#pragma once
// An engine in virtual time with a scriptable activity, fresh channel state and test build settings.
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "vanto/android/TestActivity.h"
#include "vanto/core/Log.h"
#include "zelua/channel/BaseChannel.h"
#include "zelua/channel/ChannelConfig.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/channel/V2URAVozavur.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/log/Logger.h"

namespace channel_test {

// Builds the full text of an information line. "DateTime.Now" is literal text and not a time, so
// lines can be compared exactly; with an empty body the result is the prefix that InfoLines looks
// for.
inline std::string Info(const std::string& body) {
    return "DateTime.Now ;trw;Log= " + body;
}
inline std::string Error(const std::string& body) {
    return "ERROR;qxgame;Log=" + body;
}

class ChannelTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        NSGameConfig::GameConfig::Reset();
        // Drops the manager of an earlier test; the next manager() call then works on a new one.
        GameChannel::ChannelManager::Release();
        App::GameSDKTool::V2URAVozavur::Release();
        zelua::log::Logger::blogEnabled = true;
        vanto::Debug::set_logEnabled(true);
        zelua::log::Logger::platChannel.clear();
        zelua::config::BuildSettings settings;
        settings.set_DefaultProductName("Zelua Default");
        zelua::config::BuildSettings::SetCurrent(settings);
        activity_ = std::make_shared<vanto::android::TestActivity>();
        vanto::android::AndroidPlayer::set_currentActivity(activity_);
    }
    void TearDown() override {
        vanto::android::AndroidPlayer::set_currentActivity(nullptr);
        // A date source may refer to locals of the test body, which have ended by now.
        GameChannel::BaseChannel::set_DateSource(nullptr);
        GameChannel::ChannelManager::Release();
        App::GameSDKTool::V2URAVozavur::Release();
        NSGameConfig::GameConfig::Reset();
        zelua::config::BuildSettings::SetCurrent({});
        zelua::log::Logger::blogEnabled = true;
        vanto::Debug::set_logEnabled(true);
        vanto::Application::ClearQuitRequest();
        EngineTest::TearDown();
    }
    GameChannel::ChannelManager& manager() { return *GameChannel::ChannelManager::instance(); }
    // The bodies of the information lines logged since the last call.
    std::vector<std::string> InfoLines() {
        // rfind with position 0 is a starts-with test. Lines of another type or with another
        // prefix are left out.
        std::vector<std::string> out;
        for (const auto& l : log_->Lines())
            if (l.type == vanto::LogType::Log && l.text.rfind(Info(""), 0) == 0)
                out.push_back(l.text.substr(Info("").size()));
        // Clears the whole log, including lines that were not returned, so a Contains check on
        // earlier output has to come before this call.
        log_->Clear();
        return out;
    }

    std::shared_ptr<vanto::android::TestActivity> activity_;
};

}  // namespace channel_test
