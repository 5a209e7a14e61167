#pragma once
// A launch against a fault-injecting resource server: the sample game 1.0.0 installed as the packaged
// resources, a 1.0.1 (or any other) published on the server.
#include <memory>
#include <string>

#include "UpdateKit.h"
#include "support/EngineFixture.h"

namespace zelua_update_test {

struct Publication {
    std::string appVersion = "1.0.0";
    std::string resVersion = "1.0.1";
    std::optional<std::string> apk;
    std::optional<std::string> signKey;
    std::optional<std::string> noticeUrl;
    std::optional<std::string> noticeVersion;
};

class UpdateTest : public zelua_test::RuntimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Installs the "v1" game for `channel` as the packaged resources and publishes the "v2" game.
    void Prepare(const std::string& channel, int dataBundles = 3, Publication publication = Publication{},
                 size_t dataBytes = 2048);
    void Launch() { StartLaunch(); }
    bool Until(const std::function<bool()>& done, double seconds = 30) { return FramesUntil(done, seconds); }
    bool UntilNotice() { return Until([] { return NoticeShowing(); }); }
    bool GameStarted() const { return log_->Contains("trw;StartGame;4"); }
    // Clicks the first button of every notice until the game starts.
    bool RunToGameStart();

    std::string Persistent(const std::string& name) const { return persistentDir_ + "/AssetBundles/" + name; }
    std::string Published(const std::string& name) const { return serverRoot_ + "/AssetBundles/" + name; }
    // Every bundle of the published build is stored in the writable folder as its plain bytes.
    void ExpectUpdated() const;
    std::string Text(int id) const;

    std::unique_ptr<FaultServer> server_;
    std::string serverRoot_, build1_, build2_, channel_;
    zelua::pack::BuildResult built1_, built2_;
};

}  // namespace zelua_update_test
