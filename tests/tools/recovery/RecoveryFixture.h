#pragma once
// The sample game 1.0.0 (its main script quitting at once) packaged, 1.0.1 served from loopback, and the
// real player to run it: what the recovery tests damage and replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Files.h"
#include "support/Process.h"
#include "support/SampleReleaseTest.h"
#include "support/Text.h"

namespace zelua_recovery_test {

namespace fs = std::filesystem;
using zelua_test::Count;
using zelua_test::ReadFile;
using zelua_test::RunProcess;
using zelua_test::WriteFile;

// The sample's main script made to quit as soon as it has said what it runs on; 1.0.1 changes a
// configuration file and whatever a test adds.
class RecoveryTest : public zelua_test::SampleReleaseTest {
  protected:
    void ChangeInstalled(const std::string& package) override {
        WriteFile(package + "/Lua/App/GameMain.lua",
                  "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
                  "  local channel = GameChannel.ChannelManager.instance\n"
                  "  Game.Log('GameMain.Start: app ' .. channel.appVersion .. ', resources ' .. channel.resVersion)\n"
                  "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2\nend\n");
    }
    void ChangePublished(const std::string& package) override {
        WriteFile(package + "/Config/Game.json", R"({"title": "Zelua Sample", "build": "1.0.1"})");
        AddToPublished(package);
    }

    // What the published build adds to the sample; nothing by default.
    virtual void AddToPublished(const std::string&) {}

    std::string Stored(const std::string& name) const { return persistent_ + "/AssetBundles/" + name; }
    std::string Published(const std::string& name) const { return dir_ / ("server/AssetBundles/" + name); }
};

inline constexpr const char* kUpdated = "GameMain.Start: app 1.0.0, resources 1.0.1";

}  // namespace zelua_recovery_test
