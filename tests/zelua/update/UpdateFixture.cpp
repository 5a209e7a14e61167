/*
 * Sets up and tears down a launch against a local fault server, and holds the checks the update
 * tests share. SetUp starts the server and points the build settings at it; Prepare then installs
 * one build as packaged resources and publishes a second, and only after that can a launch find
 * something to update. ExpectUpdated compares the writable folder with the two build results that
 * Prepare keeps.
 */
#include "UpdateFixture.h"

#include "vanto/core/Application.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/update/AssetbundleUpdater.h"

namespace zelua_update_test {

void UpdateTest::SetUp() {
    RuntimeTest::SetUp();
    ResetFramework();
    // Log capture would write every error line a second time.
    NSGameConfig::GameConfig::m_bLoggerHelper = false;
    serverRoot_ = root_ / "server";
    std::filesystem::create_directories(serverRoot_);
    server_ = std::make_unique<FaultServer>(serverRoot_);
    // The server must already exist here, since its port goes into the settings.
    zelua::config::BuildSettings::SetCurrent(Settings(server_->hostPort()));
    vanto::Application::set_internetReachability(vanto::NetworkReachability::ReachableViaLocalAreaNetwork);
    vanto::SystemInfo::set_deviceIdentifier("device-1");
}

void UpdateTest::TearDown() {
    // The runtime goes first, so that it is gone before the server it downloads from.
    runtime_.reset();
    server_.reset();
    zelua::config::BuildSettings::SetCurrent({});
    ResetFramework();
    RuntimeTest::TearDown();
}

void UpdateTest::Prepare(const std::string& channel, int dataBundles, Publication p, size_t dataBytes) {
    channel_ = channel;
    build1_ = root_ / "build1";
    build2_ = root_ / "build2";
    built1_ = BuildGame(MakeGame(root_ / "game1", "v1", dataBundles, dataBytes), build1_, channel);
    zelua::pack::Stage({build1_, streamingDir_, channel, "1.0.0", "1.0.0", server_->base(), {}, {}, {}});
    built2_ = BuildGame(MakeGame(root_ / "game2", "v2", dataBundles, dataBytes), build2_, channel);
    zelua::pack::Publish({build2_, serverRoot_, channel, p.appVersion, p.resVersion, server_->base(), p.apk,
                          p.noticeVersion, p.noticeUrl, p.signKey});
}

bool UpdateTest::RunToGameStart() {
    return Until([&] {
        // Any notice is clicked through, including error tips, so a test that cares about a notice
        // must check it before calling this. The result is false if the game has not started when
        // Until gives up.
        if (NoticeShowing()) ClickNotice(0);
        return GameStarted();
    });
}

void UpdateTest::ExpectUpdated() const {
    EXPECT_EQ(zelua_test::ReadFile(Persistent("res_version.bytes")), "1.0.1");
    EXPECT_EQ(ReadBytes(Persistent("AssetBundles")), ReadBytes(Published("AssetBundles")));
    // Changed bundles are stored as their plain bytes; unchanged ones are never fetched.
    std::map<std::string, std::string> before;
    for (const auto& b : built1_.bundles) before[b.storedName] = b.hash;
    for (const auto& b : built2_.bundles) {
        // A bundle that is new in the second build gets an empty hash from the map, so it counts
        // as changed and must have been stored.
        if (before[b.storedName] == b.hash)
            EXPECT_FALSE(std::filesystem::exists(Persistent(b.storedName))) << b.storedName;
        else
            EXPECT_EQ(ReadBytes(Persistent(b.storedName)), PlainBundle(build2_, b.storedName)) << b.storedName;
    }
}

std::string UpdateTest::Text(int id) const {
    // The sample launch screen's wording of the updater texts.
    static const char* texts[] = {"",         "正在检查更新...", "更新完成", "版本号:", "正在下载资源...",
                                  "更新提示", "发现新资源 {0}，是否下载？", "提示", "网络异常，请检查网络后重试",
                                  "重试",     "部分资源下载失败，请重试", "继续", "退出"};
    // The id is used directly as the index and must lie between 0 and 12; 8 gives the network
    // error text, for example.
    return texts[id];
}

}  // namespace zelua_update_test
