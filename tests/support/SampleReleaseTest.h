#pragma once
// The sample game packaged and staged as 1.0.0, a 1.0.1 of it published on a loopback resource server,
// and the real player to run it. A test changes the package before each build; the binary defines
// ZELUA_PLAYER_PATH and ZELUA_SAMPLES_DIR.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pack/Pack.h"
#include "serve/Server.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace zelua_test {

class SampleReleaseTest : public ::testing::Test {
  protected:
    static inline const std::string kPlayer = ZELUA_PLAYER_PATH;
    static inline const std::string kSamples = ZELUA_SAMPLES_DIR;
    static inline const std::string kSettings = kSamples + "/settings/zelua_settings.json";
    static constexpr const char* kChannel = "OnlineVomu";

    void SetUp() override {
        namespace fs = std::filesystem;
        streaming_ = dir_ / "streaming";
        persistent_ = dir_ / "persistent";
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<zelua::serve::Server>(zelua::serve::ServeOptions{dir_ / "server", 0, {}, {}});
        server_->Start();
        const std::string host = "127.0.0.1:" + std::to_string(server_->port());
        const std::string rules = kSamples + "/game/rules.json";
        fs::copy(kSamples + "/game/AssetsPackage", dir_ / "package1", fs::copy_options::recursive);
        ChangeInstalled(dir_ / "package1");
        zelua::pack::Build({dir_ / "package1", dir_ / "build1", kChannel, rules, kSettings});
        zelua::pack::Stage({dir_ / "build1", streaming_, kChannel, "1.0.0", "1.0.0", {}, {}, kSettings, host});

        fs::copy(dir_ / "package1", dir_ / "package2", fs::copy_options::recursive);
        WriteFile(dir_ / "package2/Config/Notes.txt", "new in 1.0.1");  // the path map changes too
        ChangePublished(dir_ / "package2");
        zelua::pack::Build({dir_ / "package2", dir_ / "build2", kChannel, rules, kSettings});
        zelua::pack::Publish({dir_ / "build2", dir_ / "server", kChannel, "1.0.0", "1.0.1", "http://" + host + "/",
                              {}, {}, {}, {}});
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }

    // The package folder before the installed (1.0.0) and the published (1.0.1) build; the published
    // one starts as a copy of the installed one.
    virtual void ChangeInstalled(const std::string& package) = 0;
    virtual void ChangePublished(const std::string&) {}

    // `env` ("NAME=value") is added to the player's environment.
    ProcessResult Play(double timeout = 30, const std::vector<std::string>& env = {}) {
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

    TempDir dir_;
    std::string streaming_, persistent_;
    std::unique_ptr<zelua::serve::Server> server_;
    int port_ = 0;
};

}  // namespace zelua_test
