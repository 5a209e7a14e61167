#include <gtest/gtest.h>

#include "UpdateFixture.h"
#include "vanto/android/TestActivity.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/Application.h"
#include "vanto/ui/Controls.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/update/AssetbundleUpdater.h"
#include "zelua/update/UpdateLists.h"

using zelua::update::AssetbundleUpdater;

namespace zelua_update_test {
namespace {

namespace fs = std::filesystem;
using Fault = FaultServer::Fault;

// Matched as a fragment of the log line; tests check both that it appears and that it stays away.
constexpr const char* kNoKeyWarning = "no manifest verification key";
// The arguments an installed 1.0.0 build of the "Online" channel sends for the URL list. They are
// part of the expected error lines, so a test using them has to prepare that channel.
constexpr const char* kArgs = "package=Online&app_version=1.0.0&res_version=1.0.0&notice_version=1.0.0";

TEST_F(UpdateTest, ResourceUpdateDownloadsCommitsRestartsLuaAndStartsTheNewScripts) {
    Prepare("Online", 3);
    Launch();
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeTitle(), Text(5));  // the size prompt
    // Text 6 has its {0} replaced by the size. The small sample bundles add up to less than 1024K,
    // so the figure ends in K and not in M.
    EXPECT_TRUE(NoticeContent().find("K，是否下载") != std::string::npos) << NoticeContent();
    ASSERT_TRUE(ClickNotice(0));
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
    EXPECT_EQ(GameChannel::ChannelManager::instance()->resVersion(), "1.0.1");
    int changed = 0;
    // Bundles are compared by position, which relies on both builds listing the same bundles in
    // the same order.
    for (size_t i = 0; i < built2_.bundles.size(); ++i) changed += built2_.bundles[i].hash != built1_.bundles[i].hash;
    EXPECT_EQ(changed, 5);  // scripts, configuration and the three data bundles
    EXPECT_TRUE(log_->Contains("5 resources to update..."));
    EXPECT_TRUE(log_->Contains("trw;UpdateFinish;更新结束"));
    EXPECT_TRUE(log_->Contains("[game] GameMain.Start: app 1.0.0, resources 1.0.1"));
    EXPECT_TRUE(log_->Contains("[game] running build v2"));
    EXPECT_EQ(log_->Count("hotfix started"), 2);  // at launch and after the Lua restart
    // Nothing unchanged was fetched; the path map bundle is unchanged between the two builds.
    for (const auto& path : server_->Requests()) EXPECT_NE(path, "/AssetBundles/assetsmap_bytes.assetbundle");
}

TEST_F(UpdateTest, UnchangedVersionsGoStraightToTheGame) {
    // The second build still has different contents, but it is published under the installed
    // version number. The version alone decides, so not even the manifest may be requested.
    Prepare("Online", 1, {.resVersion = "1.0.0"});
    Launch();
    ASSERT_TRUE(Until([&] { return GameStarted(); }));
    EXPECT_TRUE(log_->Contains("--mbe:needUpdateGame:False"));
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), 0);
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    EXPECT_TRUE(log_->Contains("[game] GameMain.Start: app 1.0.0, resources 1.0.0"));
    // A normal build without a verification key says so once at start.
    EXPECT_EQ(log_->Count(kNoKeyWarning, vanto::LogType::Warning), 1);
}

struct UrlListCase {
    const char* name;
    Fault fault;
    const char* firstError;  // nullptr: only the "Deserialize" line
    const char* reason;      // what the prompt gives as the reason
};

class UrlListFailure : public UpdateTest, public ::testing::WithParamInterface<UrlListCase> {};

TEST_P(UrlListFailure, ShowsTheNetworkTipAndAsksAgainAfterTheClick) {
    Prepare("Online", 1);
    Fault fault = GetParam().fault;
    fault.times = 2;
    server_->SetFault("/NewCorvix/GameUpdateConf.json", fault);
    Launch();
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(UntilNotice()) << round;
        EXPECT_EQ(NoticeTitle(), Text(7));
        EXPECT_EQ(NoticeContent(), Text(8) + "\n(" + GetParam().reason + ")");
        EXPECT_EQ(server_->CountRequests("/NewCorvix/GameUpdateConf.json"), round);
        EXPECT_EQ(log_->Count(std::string("Get url list for args ") + kArgs + " with err : Deserialize url list null!"),
                  round);
        if (GetParam().firstError)
            EXPECT_EQ(log_->Count(std::string("Get url list for args ") + kArgs + " with err : " + GetParam().firstError),
                      round);
        // Nothing goes on until the click.
        Frames(20);
        EXPECT_EQ(server_->CountRequests("/AssetBundles/res_version.bytes"), 0);
        ASSERT_TRUE(ClickNotice(0));
    }
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlListFailure,
    ::testing::Values(UrlListCase{"Status500", {.status = 500}, "HTTP/1.1 500 Internal Server Error",
                                  "HTTP/1.1 500 Internal Server Error"},
                      UrlListCase{"NotJson", {.body = "<html>maintenance</html>"}, nullptr,
                                  "the URL list is not a JSON object"},
                      UrlListCase{"JsonArray", {.body = "[1,2]"}, nullptr, "the URL list is not a JSON object"},
                      UrlListCase{"EmptyBody", {.body = ""}, "bytes length 0", "bytes length 0"},
                      // Longer than the 10 seconds of game time the request may take.
                      UrlListCase{"Slow", {.delayMs = 2500}, "www null", "www null"}),
    [](const auto& info) { return std::string(info.param.name); });

// After as many failures as the settings give, the prompt also offers to start with the installed
// resources, but only while they are complete: a bundle an interrupted update left in the writable
// data rules the offer out. Taken, the game starts on the installed version and nothing is committed.
TEST_F(UpdateTest, AfterTheSetFailuresTheInstalledGameIsOfferedWhenItIsComplete) {
    auto settings = Settings(server_->hostPort());
    settings.set_StartInstalledAfterFailures(2);
    zelua::config::BuildSettings::SetCurrent(settings);
    Prepare("Online", 1);
    server_->SetFault("/NewCorvix/GameUpdateConf.json", {.status = 500, .times = 100});
    std::string data;
    const fs::path packaged = streamingDir_ + "/AssetBundles";
    for (const auto& e : fs::recursive_directory_iterator(packaged))
        if (e.is_regular_file() && e.path().filename().string().starts_with("blob"))
            data = e.path().lexically_relative(packaged).string();
    ASSERT_FALSE(data.empty());
    zelua_test::WriteFile(Persistent(data), "bytes of the build being fetched");
    Launch();
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(UntilNotice()) << round;
        EXPECT_FALSE(ClickNotice(1)) << "offered over mixed resources, round " << round;
        ASSERT_TRUE(ClickNotice(0));
        Frames(1);
    }
    fs::remove(Persistent(data));
    ASSERT_TRUE(UntilNotice());
    EXPECT_NE(NoticeContent().find(Text(8) + "\n(HTTP/1.1 500 Internal Server Error)\n"), std::string::npos)
        << NoticeContent();
    ASSERT_TRUE(ClickNotice(1));
    ASSERT_TRUE(Until([&] { return GameStarted(); }));
    EXPECT_TRUE(log_->Contains("[game] GameMain.Start: app 1.0.0, resources 1.0.0"));
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), 0);
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    EXPECT_NE(zelua_test::ReadFile(Persistent("res_version.bytes")), "1.0.1");
}

TEST_F(UpdateTest, MissingServerVersionFilesShowOneTipEachAndFallBackToTheUrlList) {
    Prepare("Online", 1);
    server_->SetFault("/AssetBundles/app_version.bytes", {.status = 404});
    server_->SetFault("/AssetBundles/res_version.bytes", {.status = 404});
    Launch();
    for (const char* file : {"app_version.bytes", "res_version.bytes"}) {
        ASSERT_TRUE(UntilNotice()) << file;
        EXPECT_EQ(NoticeContent(), Text(8) + "\n(HTTP/1.1 404 Not Found)");
        ASSERT_TRUE(ClickNotice(0));
        Frames(1);
        EXPECT_TRUE(log_->Contains(std::string("Download :  ") + file + "\n from url : " + server_->base() +
                                   "AssetBundles/" + file + "\n err : HTTP/1.1 404 Not Found"));
    }
    // "res_version" of the URL list (1.0.1) stands, so the update still happens; no retry of the files.
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
    EXPECT_EQ(server_->CountRequests("/AssetBundles/res_version.bytes"), 1);
}

TEST_F(UpdateTest, UnavailableOrUnreadableHostManifestIsRetriedAfterEachClickAndNeverSaved) {
    Prepare("Online", 1);
    server_->SetFault("/AssetBundles/AssetBundles", {.status = 503, .times = 1});
    Launch();
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeContent(), Text(8) + "\n(HTTP/1.1 503 Service Unavailable)");
    // Second answer: bytes that are no bundle. Refused like a failed download, never saved. (Set before
    // the click: the retry starts in the frame of the click.)
    server_->SetFault("/AssetBundles/AssetBundles", {.body = "not a bundle", .times = 1});
    ASSERT_TRUE(ClickNotice(0));
    Frames(1);
    EXPECT_TRUE(log_->Contains("Download host manifest :  AssetBundles?v"));
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeContent(), Text(8) + "\n(the manifest bundle holds no readable manifest)");
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), 2);
    ASSERT_TRUE(ClickNotice(0));
    Frames(1);
    EXPECT_TRUE(log_->Contains("err : the manifest bundle holds no readable manifest"));
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), 3);
}

TEST_F(UpdateTest, InternalBuildWithoutHostManifestFinishesWithoutDownloadsKeepingItsManifest) {
    // The "Test" channel is treated as an internal build: it goes on without a host manifest,
    // where "Online" keeps asking until it gets one.
    Prepare("Test", 1);
    server_->SetFault("/AssetBundles/AssetBundles", {.status = 500});
    Launch();
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeTitle(), Text(7));
    ASSERT_TRUE(ClickNotice(0));
    // Notices are not clicked in this wait, so a second tip would hold the launch up until the
    // wait times out and the test fails.
    ASSERT_TRUE(Until([&] { return GameStarted(); }));
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), 1);  // a single attempt
    EXPECT_TRUE(log_->Contains("No resources to update..."));
    EXPECT_TRUE(log_->Contains("trw;UpdateFinish;更新结束"));
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    // With no new manifest there is nothing to download, so the size list is not asked for either.
    EXPECT_EQ(server_->CountRequests("/AssetBundles/assetbundls_size.bytes"), 0);
}

TEST_F(UpdateTest, InternalBuildWithUnreadableHostManifestGoesOnWithoutAPrompt) {
    Prepare("Test", 1);
    server_->SetFault("/AssetBundles/AssetBundles", {.body = "garbage"});
    Launch();
    // The wait also ends on a notice, so an unwanted prompt fails the next line at once instead of
    // after the full timeout.
    ASSERT_TRUE(Until([&] { return GameStarted() || NoticeShowing(); }));
    EXPECT_TRUE(GameStarted());
    EXPECT_TRUE(log_->Contains("No resources to update..."));
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    EXPECT_EQ(log_->Count(kNoKeyWarning), 0);  // in-house builds are served by their own developers
}

TEST_F(UpdateTest, UnavailableSizeListIsRetriedAfterTheClick) {
    Prepare("Online", 1);
    server_->SetFault("/AssetBundles/assetbundls_size.bytes", {.status = 500, .times = 1});
    Launch();
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeContent(), Text(8) + "\n(HTTP/1.1 500 Internal Server Error)");
    ASSERT_TRUE(ClickNotice(0));
    Frames(1);
    EXPECT_TRUE(log_->Contains("Download assetbundls_size :  assetbundls_size.bytes\n from url : " + server_->base() +
                               "AssetBundles/assetbundls_size.bytes\n err : HTTP/1.1 500 Internal Server Error"));
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeTitle(), Text(5));  // then the size prompt
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
}

// A failure mid-pass stops new requests for the rest of that pass; the pass ends with text 10, and the
// next one fetches the failed bundle and all that were not yet requested.
enum class BundleFault { HttpError, HashMismatch, WriteFails };

// The three faults hit different stages of one bundle's download: the request, the check of the
// received bytes and the write to disk. All three must end the pass in the same way.
class BundleFailure : public UpdateTest, public ::testing::WithParamInterface<BundleFault> {};

TEST_P(BundleFailure, EndsThePassWithTextTenAndTheNextPassFetchesTheRest) {
    Prepare("Online", 20);
    // Names are taken from the end of the list: blob015 is the sixth bundle requested.
    const std::string victim = "data/blob015_txt.assetbundle";
    const std::string path = "/AssetBundles/" + victim;
    const char* error = "";
    switch (GetParam()) {
        case BundleFault::HttpError:
            server_->SetFault(path, {.status = 500, .times = 1});
            error = "HTTP/1.1 500 Internal Server Error";
            break;
        case BundleFault::HashMismatch: {
            // A valid bundle, but another build's: its hash does not match the publisher's manifest. As it
            // travels (compressed where the build compressed it), so that it keeps to the listed size.
            const std::string packed = build1_ + "/Compressed/" + victim;
            const auto old = ReadBytes(fs::exists(packed) ? packed : build1_ + "/" + victim);
            server_->SetFault(path, {.body = std::string(old.begin(), old.end()), .times = 1});
            error = "content hash ";
            break;
        }
        case BundleFault::WriteFails:
            // A folder in the file's place: the verified bytes cannot be stored.
            fs::create_directories(Persistent(victim) + "/occupied");
            error = "the bundle file could not be written";
            break;
    }
    Launch();
    ASSERT_TRUE(UntilNotice());
    ASSERT_TRUE(ClickNotice(0));  // size prompt
    ASSERT_TRUE(Until([&] { return NoticeShowing(); }));
    EXPECT_EQ(NoticeTitle(), Text(7));
    EXPECT_EQ(NoticeContent(), Text(10));
    EXPECT_TRUE(log_->Contains("Error when downloading file : " + victim + "\n from url : " + server_->base() +
                               "AssetBundles/" + victim + "\n err : " + error));
    // The screen's text is followed in the log by why the pass failed.
    EXPECT_EQ(log_->Count(Text(10) + "\n err : " + error, vanto::LogType::Error), 1) << error;
    EXPECT_FALSE(fs::is_regular_file(Persistent(victim)));
    EXPECT_EQ(zelua_test::ReadFile(Persistent("res_version.bytes")), "1.0.0");
    auto bundleRequests = [&] {
        int n = 0;
        for (const auto& p : server_->Requests())
            if (p.rfind("/AssetBundles/data/", 0) == 0) ++n;
        return n;
    };
    const int before = bundleRequests();
    EXPECT_LT(before, 20);
    Frames(30);
    EXPECT_EQ(bundleRequests(), before);
    if (GetParam() == BundleFault::WriteFails) fs::remove_all(Persistent(victim));
    ASSERT_TRUE(ClickNotice(0));
    ASSERT_TRUE(RunToGameStart());
    EXPECT_EQ(server_->CountRequests(path), 2);
    for (int i = 0; i < 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/AssetBundles/data/blob%03d_txt.assetbundle", i);
        if (name != path) EXPECT_EQ(server_->CountRequests(name), 1) << name;
    }
    ExpectUpdated();
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleFailure,
                         ::testing::Values(BundleFault::HttpError, BundleFault::HashMismatch, BundleFault::WriteFails),
                         [](const auto& info) {
                             switch (info.param) {
                                 case BundleFault::HttpError: return "HttpError";
                                 case BundleFault::HashMismatch: return "HashMismatch";
                                 case BundleFault::WriteFails: return "WriteFails";
                             }
                             return "";
                         });

// A bundle download that goes silent takes the retry path; the next pass asks only for what is missing
// and stores the whole bundle once its hash checks.
TEST_F(UpdateTest, StalledBundleTakesTheRetryPathAndTheNextPassResumesIt) {
    // At 400 KB the bundle is large enough for its transfer to reach the stall point at 200 KB
    // with data still to come.
    Prepare("Online", 1, {}, 400 * 1024);
    // The current settings are copied and put back with one value changed, so the server address
    // from SetUp is kept. This has to happen before Launch.
    auto settings = zelua::config::BuildSettings::Current();
    settings.set_DownloadStallSeconds(0.5);
    zelua::config::BuildSettings::SetCurrent(settings);
    const std::string victim = "data/blob000_txt.assetbundle";
    const std::string path = "/AssetBundles/" + victim;
    // The server goes silent for 1.5 seconds against a stall limit of 0.5, so the client gives up
    // first. The fault applies once, which leaves the resumed request undisturbed.
    server_->SetFault(path, {.times = 1, .stallAfter = 200 * 1024, .stallMs = 1500});
    Launch();
    ASSERT_TRUE(UntilNotice());
    ASSERT_TRUE(ClickNotice(0));  // size prompt
    ASSERT_TRUE(Until([&] { return NoticeShowing(); }));
    EXPECT_EQ(NoticeContent(), Text(10));
    EXPECT_TRUE(log_->Contains("Error when downloading file : " + victim + "\n from url : " + server_->base() +
                               "AssetBundles/" + victim + "\n err : Transfer stalled"));
    EXPECT_FALSE(fs::exists(Persistent(victim)));
    ASSERT_TRUE(ClickNotice(0));
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
    // The first request carries no range. The second starts at 200 * 1024 = 204800, the number of
    // bytes that had arrived before the stall.
    EXPECT_EQ(server_->RangeHeaders(path), (std::vector<std::string>{"", "bytes=204800-"}));
    // The partial file went with the store, and a stored bundle has no decoded copy in the temporary
    // folder (that folder keeps only copies that bundles are loaded from).
    EXPECT_FALSE(fs::exists(Persistent("ABTmp/" + victim + ".download")));
    EXPECT_FALSE(fs::exists(Persistent("ABTmp/" + victim)));
}

// A manifest naming a bundle outside the bundles folder: even with bytes whose hash matches, the file
// is never written there; every pass counts it as failed and the new version is never committed.
TEST_F(UpdateTest, BundleNameLeavingTheBundlesFolderFailsEveryPass) {
    Prepare("Online", 1);
    const std::string escape = "../escape_txt.assetbundle";
    const std::string donor = "data/blob000_txt.assetbundle";
    {
        auto bundle = vanto::AssetBundle::LoadFromFile(Published("AssetBundles")).value_or(nullptr);
        ASSERT_TRUE(bundle);
        auto manifest = std::dynamic_pointer_cast<vanto::AssetBundleManifest>(
            bundle->LoadAsset(vanto::kManifestAssetName, vanto::AssetType::Manifest));
        bundle->Unload(false);
        ASSERT_TRUE(manifest);
        vanto::ManifestWriter writer;
        for (const auto& e : manifest->entries()) writer.Add(e.name, e.hash, e.dependencies);
        writer.Add(escape, manifest->GetAssetBundleHash(donor), {});
        vanto::BundleWriter out;
        out.Add(vanto::kManifestAssetName, vanto::AssetType::Manifest, writer.ToBytes());
        ASSERT_TRUE(out.WriteFile(Published("AssetBundles")));
    }
    // Served wherever a request would land, whether or not the client folds the "..".
    const auto donorBytes = ReadBytes(Published(donor));
    for (const char* p : {"/AssetBundles/../escape_txt.assetbundle", "/escape_txt.assetbundle"})
        server_->SetFault(p, {.body = std::string(donorBytes.begin(), donorBytes.end())});
    Launch();
    ASSERT_TRUE(UntilNotice());
    ASSERT_TRUE(ClickNotice(0));  // size prompt
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_TRUE(Until([&] { return NoticeShowing(); })) << pass;
        EXPECT_EQ(NoticeContent(), Text(10)) << pass;
        // Refused by the request or by the store, never fetched and written.
        EXPECT_EQ(log_->Count("Error when downloading file : " + escape + "\n from url : " + server_->base() +
                              "AssetBundles/" + escape + "\n err : "),
                  pass);
        ASSERT_TRUE(ClickNotice(0));
        Frames(1);
    }
    // The good bundles are all fetched and checked by now, staged for the commit that waits; the names
    // the installed release loads are untouched.
    std::map<std::string, std::string> before;
    for (const auto& b : built1_.bundles) before[b.storedName] = b.hash;
    for (const auto& b : built2_.bundles)
        if (before[b.storedName] != b.hash) {
            EXPECT_EQ(ReadBytes(Persistent("ABTmp/" + b.storedName + ".staged")), PlainBundle(build2_, b.storedName))
                << b.storedName;
            EXPECT_FALSE(fs::exists(Persistent(b.storedName))) << b.storedName;
        }
    EXPECT_FALSE(fs::exists(persistentDir_ + "/escape_txt.assetbundle"));
    EXPECT_FALSE(fs::exists(persistentDir_ + "/AssetBundles/escape_txt.assetbundle"));
    EXPECT_EQ(zelua_test::ReadFile(Persistent("res_version.bytes")), "1.0.0");
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    EXPECT_FALSE(GameStarted());
}

TEST_F(UpdateTest, SignedManifestIsRequiredWhenTheBuildHasAVerificationKey) {
    const std::string key = root_ / "sign.pem";
    const std::string publicKey = zelua::pack::KeyGen(key);
    zelua::config::BuildSettings::SetCurrent(Settings(server_->hostPort(), publicKey));
    Prepare("Online", 1, {.signKey = key});
    // First the signature is missing, then it is another key's.
    const std::string other = root_ / "other.pem";
    zelua::pack::KeyGen(other);
    const auto manifest = ReadBytes(Published("AssetBundles"));
    server_->SetFault("/AssetBundles/AssetBundles.sig", {.status = 404, .times = 1});
    Launch();
    ASSERT_TRUE(UntilNotice());
    // Not a network fault: the prompt says what is wrong.
    const std::string signature = zelua::update::AssetbundleUpdater::kSignatureFailureText;
    EXPECT_EQ(NoticeContent(), signature + "\n(manifest signature unavailable: HTTP/1.1 404 Not Found)");
    server_->SetFault("/AssetBundles/AssetBundles.sig", {.body = zelua::pack::SignBytes(other, manifest), .times = 1});
    ASSERT_TRUE(ClickNotice(0));
    Frames(1);
    EXPECT_TRUE(log_->Contains("err : manifest signature unavailable: HTTP/1.1 404 Not Found"));
    ASSERT_TRUE(UntilNotice());
    EXPECT_EQ(NoticeContent(), signature + "\n(manifest signature invalid)");
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles")));
    ASSERT_TRUE(ClickNotice(0));
    Frames(1);
    EXPECT_TRUE(log_->Contains("err : manifest signature invalid"));
    ASSERT_TRUE(RunToGameStart());
    ExpectUpdated();
    EXPECT_EQ(log_->Count(kNoKeyWarning), 0);
}

TEST_F(UpdateTest, PackageRoadDownloadsThroughTheChannelInstallsAndQuits) {
    const std::string apk = root_ / "game-1.1.0.apk";
    zelua_test::WriteFile(apk, "package bytes");
    // The higher app version is what leads to the package download; the newer resource version
    // alone would lead to a resource update.
    Prepare("Online", 1, {.appVersion = "1.1.0", .resVersion = "1.0.1", .apk = apk});
    // Overrides the local network set in SetUp, and so brings up the extra question about mobile
    // data.
    vanto::Application::set_internetReachability(vanto::NetworkReachability::ReachableViaCarrierDataNetwork);
    auto activity = std::make_shared<vanto::android::TestActivity>();
    int downloads = 0;
    // Stands in for the platform's download: it reports progress 45, then a result where "0" means
    // success. The first call answers "1", so the failure notice shows and its click leads to a
    // second call.
    activity->Define("DownloadGame", vanto::android::JavaType::Void, [&](const vanto::android::JavaArgs&) {
        ++downloads;
        activity->Send("DownloadGameProgressValueChangeCallback", "45");
        activity->Send("DownloadGameCallback", downloads == 1 ? "1" : "0");  // the first attempt fails
        return vanto::android::JavaValue{};
    });
    activity->Define("InstallApk", vanto::android::JavaType::Void, [&](const vanto::android::JavaArgs&) {
        activity->Send("InstallApkCallback", "0");
        return vanto::android::JavaValue{};
    });
    activity->Define("QuitApp", vanto::android::JavaType::Void);
    // The activity has to be in place before the launch, which calls its methods and receives its
    // messages.
    vanto::android::AndroidPlayer::set_currentActivity(activity);
    Launch();

    auto answer = [&](const std::string& title, const std::string& content) {
        EXPECT_TRUE(UntilNotice()) << title;
        EXPECT_EQ(NoticeTitle(), title);
        EXPECT_EQ(NoticeContent(), content);
        EXPECT_TRUE(ClickNotice(0)) << title;
    };
    // The order of these answers is the flow under test: new version, mobile data, failure, then
    // the finished download and the installation. The question about mobile data is not asked
    // again for the second attempt.
    answer("游戏下载", "需要下载新的游戏版本！");
    answer("游戏下载", "当前为非Wifi网络环境，下载需要消耗手机流量，继续下载？");
    answer("下载失败", "游戏下载失败！");
    // The slider is read while the finished notice is still open, before the click moves the flow
    // on. Progress "45" is a percentage and shows as 0.45.
    ASSERT_TRUE(UntilNotice());
    auto* launch = vanto::GameObject::Find("Launch");
    ASSERT_NE(launch, nullptr);
    auto* slider = launch->transform()->Find("_Root/_Slider_UpdatePro")->gameObject()->GetComponent<vanto::ui::Slider>();
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.45f);
    answer("下载完毕", "游戏下载完毕，确认安装？");
    answer("安装完毕", "安装完毕,请重启游戏");
    Frames(1);

    // Two calls are expected, the failed attempt and the repeated one. The first argument is the
    // package's address on the server, the second a file name built from channel and new version.
    const auto calls = activity->CallsTo("DownloadGame");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), server_->base() + "game-1.1.0.apk");
    EXPECT_EQ(std::get<std::string>(calls[0].args[1]), "/zeluaframework_Online_1.1.0.apk");
    ASSERT_EQ(activity->CallsTo("QuitApp").size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(activity->CallsTo("QuitApp")[0].args[0]), 1);
    EXPECT_FALSE(GameStarted());
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), 0);  // no resource update first
}

TEST(UpdaterFigures, SizeTextAndPromptRule) {
    EXPECT_EQ(zelua::update::KBSizeToString(0), "0K");
    EXPECT_EQ(zelua::update::KBSizeToString(1023), "1023K");
    EXPECT_EQ(zelua::update::KBSizeToString(1024), "1.0M");
    EXPECT_EQ(zelua::update::KBSizeToString(10752), "10.5M");
    // 1280 / 1024 is 1.25, which has to round up to 1.3; the case above divides evenly to 10.5 and
    // cannot show the rounding.
    EXPECT_EQ(zelua::update::KBSizeToString(1280), "1.3M");
    EXPECT_FALSE(AssetbundleUpdater::ShowUpdatePrompt(0));
    EXPECT_TRUE(AssetbundleUpdater::ShowUpdatePrompt(1));
    vanto::Application::set_internetReachability(vanto::NetworkReachability::ReachableViaLocalAreaNetwork);
    // A limit of 0 turns the prompt off on a local network, even for 5000K. The limit is static,
    // so it is set to 1 again below; otherwise later launches would skip the size prompt.
    AssetbundleUpdater::UPDATE_SIZE_LIMIT = 0;
    EXPECT_FALSE(AssetbundleUpdater::ShowUpdatePrompt(5000));
    AssetbundleUpdater::UPDATE_SIZE_LIMIT = 1;
    vanto::Application::Reset();
}

}  // namespace
}  // namespace zelua_update_test
