// Requests, the encrypted temporary copies and their confinement, the hot update check, the bridge calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/HttpServer.h"
#include "AssetsFixture.h"
#include "vanto/android/TestActivity.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/base/Text.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/URLSetting.h"
#include "zelua/crypto/AESTool.h"

using zelua::config::URLSetting;

namespace zelua_test {
namespace {

using namespace AssetBundles;
using NSGameConfig::GameConfig;
using zelua::crypto::AESTool;
namespace fs = std::filesystem;

// XOR with one key byte undoes itself, so the same call both scrambles a plain body and would
// restore it. The argument is taken by value, which leaves the caller's string plain for later
// comparison.
std::string Scrambled(std::string s) {
    for (char& c : s) c = static_cast<char>(c ^ kFixtureKey);
    return s;
}

// A large body's copy is written beside the frames: the request is done at once, and its copy is whole by
// the time the request is disposed.
TEST_F(AssetsTest, EncryptedModeWritesALargeBodysCopyBesideTheFrames) {
    const std::string sig = AESTool::GetCommonHead();
    // The payload alone is already 4096 bytes past the threshold, so the size decides the path
    // whether or not the signature is counted.
    std::string payload(ResourceWebRequester::kCopyBesideFramesBytes + 4096, '\0');
    // The values run 0, 131, 11, 142 and so on, and repeat only every 251 bytes. A copy with a
    // block lost, doubled or shifted by a power of two would therefore not compare equal.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 131 % 251);
    const std::string body = Scrambled(sig + payload);
    WriteFile(streamingDir_ + "/AssetBundles/large.bytes", body);
    auto request = mgr()->RequestAssetFileAsync("large.bytes");
    ASSERT_TRUE(Until([&] { return !mgr()->IsProsessRunning(); }));
    ASSERT_FALSE(request->error());
    const auto* bytes = request->bytes();
    ASSERT_NE(bytes, nullptr);
    // The bytes in memory stay scrambled as they were read, while the copy on disk checked below
    // is decoded. Comparing inside EXPECT_TRUE keeps a failure from printing both large bodies.
    EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == body);
    EXPECT_EQ(request->assetbundle(), nullptr);  // decoded, it is still no bundle
    request->Dispose();
    EXPECT_TRUE(ReadFile(persistentDir_ + "/AssetBundles/ABTmp/large.bytes." + std::to_string(::getpid())) == sig + payload);
}

TEST_F(AssetsTest, EncryptedModeWritesADecodedCopyOfEveryRequestAndKeepsBytesAsReceived) {
    // The copies expected below belong to encrypted mode, so the test stops here if the fixture
    // did not switch it on.
    ASSERT_TRUE(GameConfig::m_bCrypt());
    const std::string sig = AESTool::GetCommonHead();
    struct Case {
        const char* name;
        std::string body;
        std::string copy;
    };
    // Body and copy differ only in the last case, where the body is longer than the header and
    // unscrambles to the signature. The scrambled "1234567" is too short to be recognised, so its
    // copy stays scrambled.
    const Case cases[] = {
        {"short.bytes", "\x01\x02\x03", "\x01\x02\x03"},
        {"exact.bytes", Scrambled("1234567"), Scrambled("1234567")},  // not longer than the header
        {"plain.bytes", sig + "rest", sig + "rest"},
        {"sub/scrambled.bytes", Scrambled(sig + "payload"), sig + "payload"},
    };
    std::vector<std::shared_ptr<ResourceWebRequester>> requests;
    for (const auto& c : cases) {
        WriteFile(streamingDir_ + "/AssetBundles/" + c.name, c.body);
        requests.push_back(mgr()->RequestAssetFileAsync(c.name));
    }
    // A failed request leaves its copy too (of the empty body).
    auto failed = mgr()->RequestAssetFileAsync("missing.bytes");
    // The good requests and the failing one are all queued before a frame runs, so this one wait
    // covers them together.
    ASSERT_TRUE(Until([&] { return !mgr()->IsProsessRunning(); }));
    ASSERT_TRUE(failed->error());
    const std::string failedCopy = persistentDir_ + "/AssetBundles/ABTmp/missing.bytes." + std::to_string(::getpid());
    // The file is checked for on its own, so that the empty text expected next means an empty copy
    // and not an absent one.
    EXPECT_TRUE(fs::is_regular_file(failedCopy));
    EXPECT_EQ(ReadFile(failedCopy), "");
    failed->Dispose();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Written when the request ended, before anything asks for a bundle; named for this process.
        EXPECT_EQ(ReadFile(persistentDir_ + "/AssetBundles/ABTmp/" + cases[i].name + "." + std::to_string(::getpid())),
                  cases[i].copy);
        // The bundle is asked for before the bytes are read, which also shows that a failed
        // attempt to open one leaves the received body in place.
        EXPECT_EQ(requests[i]->assetbundle(), nullptr);  // none of them is a bundle
        const auto* bytes = requests[i]->bytes();
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), cases[i].body);
        EXPECT_FALSE(requests[i]->error());
        // The body was compared before this point because disposing drops it: bytes() gives null
        // from here on, although the shared pointer still keeps the request object alive.
        requests[i]->Dispose();
        EXPECT_EQ(requests[i]->bytes(), nullptr);
    }
    // Every request is disposed by now. The clean-up has to remove the "sub" folder as well but
    // leave ABTmp itself, since is_empty throws for a path that does not exist.
    mgr()->CleanABTmp();
    EXPECT_TRUE(fs::is_empty(persistentDir_ + "/AssetBundles/ABTmp"));
}

TEST_F(AssetsTest, RequestNamesThatLeaveTheTemporaryFolderFail) {
    ASSERT_TRUE(GameConfig::m_bCrypt());
    WriteFile(streamingDir_ + "/AssetBundles/ok.bytes", "ok");
    // Both relative names lead here from the packaged AssetBundles folder, so a readable source
    // exists and a missing file cannot be the cause of their failure.
    WriteFile(streamingDir_ + "/escape.bytes", "outside");
    const std::string absolute = root_ / "absolute.bytes";
    WriteFile(absolute, "absolute");
    // The first three names must be refused. The last is an ordinary one in the same batch,
    // showing that the refusals do not hold up or fail their neighbour.
    const std::string names[] = {"../escape.bytes", "a/../../escape.bytes", absolute, "ok.bytes"};
    std::vector<std::shared_ptr<ResourceWebRequester>> requests;
    for (const auto& n : names) requests.push_back(mgr()->RequestAssetFileAsync(n));
    ASSERT_TRUE(Until([&] { return !mgr()->IsProsessRunning(); }));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(requests[i]->IsDone());
        ASSERT_TRUE(requests[i]->error());
        // The message has to mention the temporary folder, which tells a refused name from any
        // other failed read.
        EXPECT_NE(requests[i]->error()->find("temporary folder"), std::string::npos);
        EXPECT_EQ(requests[i]->assetbundle(), nullptr);
        EXPECT_TRUE(log_->Contains(requests[i]->url() + ":" + *requests[i]->error()));
    }
    EXPECT_FALSE(requests[3]->error());
    EXPECT_EQ(requests[3]->assetbundle(), nullptr);  // writes its copy, which is no bundle
    // Nothing was written beside the temporary folder or over the absolute path.
    EXPECT_FALSE(fs::exists(persistentDir_ + "/AssetBundles/escape.bytes"));
    EXPECT_FALSE(fs::exists(persistentDir_ + "/escape.bytes"));
    EXPECT_EQ(ReadFile(absolute), "absolute");
    std::vector<std::string> written;
    for (auto& e : fs::recursive_directory_iterator(root_.path()))
        if (e.is_regular_file() && e.path().string().find("/ABTmp/") != std::string::npos)
            written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"ok.bytes." + std::to_string(::getpid())});
}

TEST_F(AssetsTest, BundleFileUrlPrefersTheWritableCopy) {
    const std::string name = "ui/common.assetbundle";
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name, true), streamingDir_ + "/AssetBundles/" + name);
    WriteFile(persistentDir_ + "/AssetBundles/" + name, "x");
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name, true),
              "file://" + persistentDir_ + "/AssetBundles/" + name);
    // With the flag false the same writable file comes back as a bare path.
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name, false),
              persistentDir_ + "/AssetBundles/" + name);
    // The parent is put between the persistent folder and "AssetBundles". It is shared state, so
    // it is cleared again right after the check to keep it out of paths built later.
    AssetBundleConfig::PersistentParent = "Parent";
    EXPECT_EQ(AssetBundleUtility::GetPersistentDataPath(""), persistentDir_ + "/Parent/AssetBundles");
    AssetBundleConfig::PersistentParent.clear();
    // The third argument takes the place of "AssetBundles" in the path.
    EXPECT_EQ(AssetBundleUtility::GetStreamingAssetsFilePath("Tip.json", true, "DontAB"),
              streamingDir_ + "/DontAB/Tip.json");
    EXPECT_EQ(AssetBundleUtility::GetStreamingAssetsDataPath(""), streamingDir_ + "/AssetBundles");
}

// A resource server on loopback answering res_version.bytes.
class VersionServer {
  public:
    explicit VersionServer(std::string body, int status = 200) {
        server_.set_keep_alive_max_count(1);  // so that stop() does not wait for idle connections
        // Body and status are captured by copy because the handler runs long after the
        // constructor's parameters are gone.
        server_.Get("/res/res_version.bytes", [=, this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = status;
            res.set_content(body, "text/plain");
        });
        // The route is registered before the server starts, so no request can arrive without a
        // handler.
        port_ = zelua_test::ServeOnLoopback(server_, thread_);
    }
    ~VersionServer() {
        // Stopping comes first: it ends the listening loop that the join waits for. The thread is
        // then finished before the server it uses is destroyed.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/res/"; }
    // Raised on the server's side and read by the test, hence atomic.
    std::atomic<int> hits{0};

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(AssetsTest, CheckNeedHotUpdateAgainstALoopbackServer) {
    GameChannel::ChannelManager::instance()->set_resVersion("1.0.0");
    struct Case {
        std::string body;
        int status;
        bool ok, need;
    };
    // An update is needed when the served version differs from the 1.0.0 set above, once blanks
    // and line ends are gone: "  1.0.0\r\n\r\n" counts as equal, "1.0.1\r\n" does not. A failed
    // download reports neither success nor a need.
    const Case cases[] = {
        {"1.0.1\r\n", 200, true, true},
        {"  1.0.0\r\n\r\n", 200, true, false},
        {"1.1.0", 200, true, true},
        {"gone", 404, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case gets a fresh server, so its hit count starts at zero and the address has to be
        // set again.
        VersionServer server(c.body, c.status);
        URLSetting::set_SERVER_RESOURCE_URL(server.url());
        std::optional<std::pair<bool, bool>> answer;
        // The return value is false even where an update turns out to be needed. The result comes
        // only through the callback, once frames have run, and the empty optional tells "not
        // answered yet" from an answer of false.
        EXPECT_FALSE(mgr()->CheckNeedHotUpdate([&](bool ok, bool need) { answer = {ok, need}; }));
        EXPECT_FALSE(answer);
        ASSERT_TRUE(Until([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->first, c.ok);
        EXPECT_EQ(answer->second, c.need);
        EXPECT_EQ(server.hits, 1);
        if (c.ok) {
            std::string bare = vanto::text::Trim(c.body);
            bare = vanto::text::ReplaceAll(bare, "\r", "");
            EXPECT_TRUE(log_->Contains("DownloadLocalServerResVersion :  " + bare + ",resVersion : 1.0.0"));
        } else {
            EXPECT_TRUE(log_->Contains("Download :  res_version.bytes\n from url : " + server.url() +
                                       "res_version.bytes\n err : HTTP/1.1 404 Not Found"));
        }
    }
    EXPECT_TRUE(log_->Contains("trw;CheckNeedHotUpdate:isInternalVersion= True"));

    // Hot update off: answered at once, nothing requested.
    VersionServer server("9.9.9");
    URLSetting::set_SERVER_RESOURCE_URL(server.url());
    // The server would report 9.9.9, which differs from 1.0.0, so an answer of "no need" can only
    // come from this switch.
    GameConfig::set_m_bHotUpdate(false);
    std::optional<std::pair<bool, bool>> answer;
    mgr()->CheckNeedHotUpdate([&](bool ok, bool need) { answer = {ok, need}; });
    // No frame has run since the call, so the callback was invoked inside it.
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::make_pair(true, false));
    // These frames give a wrongly queued request the chance to start before the hits are read.
    Frames(3);
    EXPECT_EQ(server.hits, 0);
    EXPECT_TRUE(mgr()->webRequesterQueue.empty());
}

TEST_F(AssetsTest, QuitAndRestartCallTheBridge) {
    auto activity = std::make_shared<vanto::android::TestActivity>();
    activity->Define("QuitApp", vanto::android::JavaType::Void);
    activity->Define("RestartApp", vanto::android::JavaType::Void);
    vanto::android::AndroidPlayer::set_currentActivity(activity);
    mgr()->QuitApp(0);
    mgr()->QuitApp(5);
    mgr()->RestartApp();
    auto quits = activity->CallsTo("QuitApp");
    ASSERT_EQ(quits.size(), 2u);
    // Both calls, with 0 and with 5, reach the activity as a 32-bit 1, so the caller's code is not
    // passed on.
    for (const auto& q : quits) EXPECT_EQ(q.args, (vanto::android::JavaArgs{std::int32_t{1}}));
    ASSERT_EQ(activity->CallsTo("RestartApp").size(), 1u);
    EXPECT_TRUE(activity->CallsTo("RestartApp")[0].args.empty());
    EXPECT_EQ(log_->Count("游戏退出"), 2);
}

}  // namespace
}  // namespace zelua_test
