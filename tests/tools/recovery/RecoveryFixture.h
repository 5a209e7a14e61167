#pragma once
// The sample game 1.0.0 (its main script quitting at once) packaged, 1.0.1 served from loopback, and the
// real player to run it: what the recovery tests damage and replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pack/Pack.h"
#include "serve/Serve.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace zelua_recovery_test {

namespace fs = std::filesystem;
using zelua_test::Count;
using zelua_test::ReadFile;
using zelua_test::RunProcess;
using zelua_test::WriteFile;

inline const std::string kPlayer = ZELUA_PLAYER_PATH;
inline const std::string kSamples = ZELUA_SAMPLES_DIR;
inline const std::string kSettings = kSamples + "/settings/zelua_settings.json";
inline constexpr const char* kChannel = "OnlineVomu";

class RecoveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        streaming_ = dir_ / "streaming";
        persistent_ = dir_ / "persistent";
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<zelua::serve::Server>(zelua::serve::ServeOptions{dir_ / "server", 0, {}, {}});
        server_->Start();
        const std::string host = "127.0.0.1:" + std::to_string(server_->port());
        const std::string rules = kSamples + "/game/rules.json";
        // The sample game, its main script made to quit as soon as it has said what it runs on.
        fs::copy(kSamples + "/game/AssetsPackage", dir_ / "package1", fs::copy_options::recursive);
        WriteFile(dir_ / "package1/Lua/App/GameMain.lua",
                  "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
                  "  local channel = GameChannel.ChannelManager.instance\n"
                  "  Game.Log('GameMain.Start: app ' .. channel.appVersion .. ', resources ' .. channel.resVersion)\n"
                  "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2\nend\n");
        zelua::pack::Build({dir_ / "package1", dir_ / "build1", kChannel, rules, kSettings});
        zelua::pack::Stage({dir_ / "build1", streaming_, kChannel, "1.0.0", "1.0.0", {}, {}, kSettings, host});

        fs::copy(dir_ / "package1", dir_ / "package2", fs::copy_options::recursive);
        WriteFile(dir_ / "package2/Config/Game.json", R"({"title": "Zelua Sample", "build": "1.0.1"})");
        WriteFile(dir_ / "package2/Config/Notes.txt", "new in 1.0.1");  // the path map changes too
        AddToPublished(dir_ / "package2");
        zelua::pack::Build({dir_ / "package2", dir_ / "build2", kChannel, rules, kSettings});
        zelua::pack::Publish({dir_ / "build2", dir_ / "server", kChannel, "1.0.0", "1.0.1", "http://" + host + "/",
                              {}, {}, {}, {}});
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }

    // What the published build adds to the sample; nothing by default.
    virtual void AddToPublished(const std::string&) {}

    // `env` ("NAME=value") is added to the player's environment.
    zelua_test::ProcessResult Play(double timeout = 30, const std::vector<std::string>& env = {}) {
        std::vector<std::string> args = env;
        args.insert(args.end(), {kPlayer, "--streaming-assets", streaming_, "--persistent-data", persistent_,
                                 "--auto-click", "0", "--fps", "120", "--timeout", std::to_string(timeout)});
        return RunProcess("/usr/bin/env", args, timeout + 30);
    }
    // The resource server stops answering (nothing listens on its port) and comes back on the same port.
    void ServerDown() {
        port_ = server_->port();
        server_->Stop();
        server_.reset();
    }
    void ServerUp() {
        server_ = std::make_unique<zelua::serve::Server>(zelua::serve::ServeOptions{dir_ / "server", port_, {}, {}});
        server_->Start();
    }
    std::string Stored(const std::string& name) const { return persistent_ + "/AssetBundles/" + name; }
    std::string Published(const std::string& name) const { return dir_ / ("server/AssetBundles/" + name); }

    zelua_test::TempDir dir_;
    std::string streaming_, persistent_;
    std::unique_ptr<zelua::serve::Server> server_;
    int port_ = 0;
};

inline constexpr const char* kUpdated = "GameMain.Start: app 1.0.0, resources 1.0.1";

}  // namespace zelua_recovery_test
