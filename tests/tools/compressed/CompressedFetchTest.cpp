// The manifest and the size list travel compressed: the sample game 1.0.0 is packaged, 1.0.1 is
// published signed and served by zelua-serve from loopback, and the real player updates to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "pack/Files.h"
#include "pack/Pack.h"
#include "serve/Serve.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

constexpr const char* kChannel = "OnlineVomu";
// The replaced GameMain.lua logs this text only when the resource version it runs with is 1.0.1,
// so finding it in the output shows that the update was applied.
constexpr const char* kUpdated = "GameMain.Start: resources 1.0.1";

// SetUp stages build1 as the installed 1.0.0 and publishes build2 as a signed 1.0.1. Play then
// runs the player against the server, and the request log shows how many bytes each download took.
class CompressedFetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        streaming_ = dir_ / "streaming";
        persistent_ = dir_ / "persistent";
        const std::string settings = dir_ / "settings.json";
        // WriteVerificationKey gets a copy, so the sample's own settings file stays as it is.
        fs::copy_file(kSamples + "/settings/zelua_settings.json", settings);
        const std::string key = dir_ / "sign.pem";
        zelua::pack::WriteVerificationKey(settings, zelua::pack::KeyGen(key));
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<zelua::serve::Server>(
            zelua::serve::ServeOptions{dir_ / "server", 0, {}, [this](const std::string& line) {
                                           // The mutex guards served_ between this callback and
                                           // SentBytes, which the test thread calls.
                                           std::lock_guard lock(mutex_);
                                           served_.push_back(line);
                                       }});
        server_->Start();
        // The server was given port 0, so its real port is read after Start, and both Stage and
        // Publish need it for their address.
        const std::string host = "127.0.0.1:" + std::to_string(server_->port());
        const std::string rules = kSamples + "/game/rules.json";
        fs::copy(kSamples + "/game/AssetsPackage", dir_ / "package", fs::copy_options::recursive);
        // The script ends the player two frames after logging the version, so a good run exits by
        // itself instead of running into its timeout.
        WriteFile(dir_ / "package/Lua/App/GameMain.lua",
                  "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
                  "  Game.Log('GameMain.Start: resources ' .. GameChannel.ChannelManager.instance.resVersion)\n"
                  "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2\nend\n");
        zelua::pack::Build({dir_ / "package", dir_ / "build1", kChannel, rules, settings});
        zelua::pack::Stage({dir_ / "build1", streaming_, kChannel, "1.0.0", "1.0.0", {}, {}, settings, host});
        // Changing one packaged file is enough to make the second build's manifest differ from the
        // first, which the refusal test depends on.
        WriteFile(dir_ / "package/Config/Game.json", R"({"title": "Zelua Sample", "build": "1.0.1"})");
        zelua::pack::Build({dir_ / "package", dir_ / "build2", kChannel, rules, settings});
        zelua::pack::PublishOptions publish{dir_ / "build2", dir_ / "server", kChannel, "1.0.0", "1.0.1",
                                            "http://" + host + "/", {}, {}, {}, {}};
        // This private key belongs to the verification key written into the settings above, which
        // the staged 1.0.0 client was built with.
        publish.signKeyFile = key;
        publish.settingsFile = settings;
        zelua::pack::Publish(publish);
    }
    void TearDown() override { server_->Stop(); }

    zelua_test::ProcessResult Play(double timeout) {
        // The player gets its own timeout and the process limit is 30 s longer, so Play(6) kills
        // the player only after 36 s.
        return RunProcess(ZELUA_PLAYER_PATH,
                          {"--streaming-assets", streaming_, "--persistent-data", persistent_, "--auto-click", "0",
                           "--fps", "120", "--timeout", std::to_string(timeout)},
                          timeout + 30);
    }
    std::string Published(const std::string& name) const { return dir_ / ("server/AssetBundles/" + name); }
    // The size of the body the server sent for the first request of `path` (any query), or -1.
    long long SentBytes(const std::string& path) {
        std::lock_guard lock(mutex_);
        for (const std::string& line : served_) {
            // The space or question mark after the path keeps a longer name, such as the same path
            // with ".gz" added, from matching.
            if (line.rfind("GET " + path + " ", 0) != 0 && line.rfind("GET " + path + "?", 0) != 0) continue;
            // The size is the last space-separated field of the log line: a line ending in " 512"
            // gives 512.
            return std::stoll(line.substr(line.rfind(' ') + 1));
        }
        return -1;
    }

    zelua_test::TempDir dir_;
    std::string streaming_, persistent_;
    std::unique_ptr<zelua::serve::Server> server_;
    std::mutex mutex_;
    std::vector<std::string> served_;
};

TEST_F(CompressedFetchTest, ManifestAndSizeListArriveCompressedAndTheManifestIsCheckedAndStoredAsPublished) {
    for (const char* name : {"AssetBundles", "assetbundls_size.bytes"}) {
        // Without a smaller compressed copy beside each file, the size comparison after the run
        // could not tell which of the two was sent.
        ASSERT_TRUE(fs::exists(Published(name) + ".gz")) << name;
        EXPECT_LT(fs::file_size(Published(name) + ".gz"), fs::file_size(Published(name))) << name;
    }
    auto run = Play(30);
    // The exit code is asserted first because the later checks mean little if the player timed out
    // or crashed.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(kUpdated), std::string::npos) << run.out;
    for (const char* name : {"AssetBundles", "assetbundls_size.bytes"})
        EXPECT_EQ(SentBytes(std::string("/AssetBundles/") + name),
                  static_cast<long long>(fs::file_size(Published(name) + ".gz")))
            << name;
    // The output must not mention the manifest signature at all, so a complaint fails the test
    // even if the update went through.
    EXPECT_EQ(run.out.find("manifest signature"), std::string::npos) << run.out;
    // What the client stores is the manifest itself, the bytes the signature covers.
    EXPECT_EQ(ReadFile(persistent_ + "/AssetBundles/AssetBundles"), ReadFile(Published("AssetBundles")));
}

TEST_F(CompressedFetchTest, ACompressedCopyThatIsNotTheSignedManifestIsRefused) {
    // A valid manifest, but another build's: only the signature tells it apart.
    const std::string other = ReadFile(dir_ / "build1/AssetBundles");
    // If both manifests were equal, the signature would also cover the swapped copy and there
    // would be nothing to refuse.
    ASSERT_NE(other, ReadFile(Published("AssetBundles")));
    const auto gz = zelua::pack::Gzip(std::span(reinterpret_cast<const std::uint8_t*>(other.data()), other.size()));
    // Only the compressed copy is replaced. The plain manifest and its signature stay as
    // published, so the refusal comes from what was unpacked.
    WriteFile(Published("AssetBundles.gz"), std::string(gz.begin(), gz.end()));
    // The exit code is left unchecked here, since this run is not expected to reach the updated
    // script, and a short timeout bounds the wait.
    auto run = Play(6);
    EXPECT_NE(run.out.find("err : manifest signature invalid"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(kUpdated), std::string::npos) << run.out;
    // A refused manifest must not reach the persistent folder, where a later start could take it
    // for the current one.
    EXPECT_FALSE(fs::exists(persistent_ + "/AssetBundles/AssetBundles"));
    // The size sent equals the swapped copy's, which shows that the player was really given that
    // body.
    EXPECT_EQ(SentBytes("/AssetBundles/AssetBundles"), static_cast<long long>(gz.size()));
}

}  // namespace
