// Release safety end to end: the sample game packaged as 1.0.0, releases published with zelua-pack,
// served on loopback by the resource server, run by the real player. A release that cannot start is
// rolled back and refused; a staged release reaches its share of the devices, then all of them.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

#include "pack/Pack.h"
#include "serve/Serve.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/LiveProcess.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/Text.h"
#include "support/ToolPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

constexpr const char* kChannel = "OnlineVomu";

// Says what it runs on and what the framework says about a rollback, then does `then`.
std::string GameMain(const std::string& then) {
    return "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
           "  local channel = GameChannel.ChannelManager.instance\n"
           "  Game.Log('GameMain.Start: resources ' .. channel.resVersion)\n"
           "  local m = ZeluaManager.Instance\n"
           "  if m.RolledBackRelease then Game.Log('rolled back from ' .. m.RolledBackRelease .. ': ' .. "
           "m.RollbackReason) end\n" +
           then + "\nend\n";
}
// The quit is scheduled two frames ahead, so Start returns and the game runs briefly before the
// player ends by itself.
const std::string kQuits = "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2";
const std::string kConfirmsAndQuits = "  ZeluaManager.Instance:ConfirmRelease()\n" + kQuits;
const std::string kRaises = kQuits + "\n  error('the new start is broken')";
const std::string kRunsOn = "  -- runs until it is stopped";

// Each test gets its own server, packaged 1.0.0 and temporary folder. Launches are told apart by
// device id: the same id reuses the same writable folder and so carries on from the state the
// previous launch left. Tests judge a launch by the player's output, the files on disk and the
// requests the server logged.
class ReleaseSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        streaming_ = dir_ / "streaming";
        fs::create_directories(dir_ / "server");
        server_ = std::make_unique<zelua::serve::Server>(
            zelua::serve::ServeOptions{dir_ / "server", 0, {}, [this](const std::string& line) {
                                           // The log callback runs while the server is answering,
                                           // so it shares `requests_` with the test's thread under
                                           // this lock.
                                           std::lock_guard lock(mutex_);
                                           requests_.push_back(line);
                                       }});
        server_->Start();
        // The port is asked for only once the server has started; Stage and PublishBuild both need
        // the resulting address, so this order matters.
        host_ = "127.0.0.1:" + std::to_string(server_->port());
        Build("1.0.0", kQuits);
        zelua::pack::Stage(
            {dir_ / "build1.0.0", streaming_, kChannel, "1.0.0", "1.0.0", {}, {}, kSettings, host_});
    }
    // The callback uses `mutex_` and `requests_`, which are declared after `server_` and so
    // destroyed before it. Stopping the server here ends its use of them first.
    void TearDown() override { server_->Stop(); }

    // A build of the sample whose main script does `then`; each version's configuration differs.
    void Build(const std::string& version, const std::string& then) {
        // The copy does not overwrite existing files, so a version can be built only once in a
        // test.
        const fs::path package = dir_ / ("package" + version);
        fs::copy(kSamples + "/game/AssetsPackage", package, fs::copy_options::recursive);
        WriteFile(package / "Lua/App/GameMain.lua", GameMain(then));
        // For 1.0.1 this writes {"title": "Zelua Sample", "build": "1.0.1"}. Two versions with the
        // same main script therefore still differ in content.
        WriteFile(package / "Config/Game.json", R"({"title": "Zelua Sample", "build": ")" + version + "\"}");
        zelua::pack::Build(
            {package, dir_ / ("build" + version), kChannel, kSamples + "/game/rules.json", kSettings});
    }
    // zelua-pack publish of the build of `build` as resource version `version`.
    ProcessResult PublishBuild(const std::string& build, const std::string& version,
                               const std::vector<std::string>& extra = {}) {
        // `build` picks the content and `version` the number it is published under; keeping them
        // apart lets a test offer other content under a number already taken. The app version
        // stays at 1.0.0, that of the packaged game.
        std::vector<std::string> args = {"publish",       dir_ / ("build" + build), dir_ / "server", "--channel",
                                         kChannel,        "--app-version",          "1.0.0",         "--res-version",
                                         version,         "--base-url",             "http://" + host_ + "/"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(kPack, args, 60);
    }
    void Publish(const std::string& version, const std::vector<std::string>& extra = {}) {
        // The assertion below leaves only this helper: a failed publish is recorded, but the
        // calling test runs on.
        auto run = PublishBuild(version, version, extra);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // `streaming_` is read at each call, so a test that points it at another package changes the
    // launches that follow.
    std::vector<std::string> PlayerArgs(const std::string& device, const std::string& persistent) {
        return {"--streaming-assets",
                streaming_,
                "--persistent-data",
                persistent,
                "--auto-click",
                "0",
                "--fps",
                "120",
                "--timeout",
                "60",
                "--device-id",
                device};
    }
    zelua_test::ProcessResult Play(const std::string& device = "device-1") {
        // The player's own limit of 60 seconds is shorter than the 90 allowed here, so a stuck
        // game normally ends through the player's time-out.
        return RunProcess(kPlayer, PlayerArgs(device, Persistent(device)), 90);
    }
    std::string Persistent(const std::string& device) const { return dir_ / ("persistent-" + device); }
    // The requests the server answered since the last call.
    std::vector<std::string> TakeRequests() {
        std::lock_guard lock(mutex_);
        // Takes the list and leaves an empty one in one step under the lock, so no request is lost
        // or returned twice. Tests also call this just to discard what earlier launches asked for.
        return std::exchange(requests_, {});
    }
    static size_t Fetches(const std::vector<std::string>& requests, const std::string& what) {
        size_t n = 0;
        for (const auto& r : requests) n += r.find(what) != std::string::npos;
        return n;
    }

    // Declared first and so destroyed last, after the server that serves files from it.
    zelua_test::TempDir dir_;
    std::string streaming_, host_;
    std::unique_ptr<zelua::serve::Server> server_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Matches only the top-level manifest. The one under releases/ has a different path, and the
// question mark keeps out longer names that start the same way.
constexpr const char* kManifestFetch = "GET /AssetBundles/AssetBundles?";

TEST_F(ReleaseSafetyTest, AReleaseWhoseStartRaisesIsRolledBackAtTheThirdLaunchReportedAndNeverFetchedAgain) {
    zelua_test::LoopbackServer reports;
    std::vector<std::string> reported;
    reports.server().Post("/report", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        reported.push_back(req.body);
        res.set_content("ok", "text/plain");
    });
    reports.Start();
    Build("1.0.1", kRaises);
    Publish("1.0.1");
    // The URL list names the error-report address.
    const fs::path list = dir_ / "server/NewCorvix/GameUpdateConf.json";
    std::string text = ReadFile(list);
    // Inserted right after the first brace with a trailing comma, which stays valid JSON because
    // other members follow.
    text.insert(text.find('{') + 1, "\n  \"logserver_url\": \"" + reports.url("/report") + "\",");
    WriteFile(list, text);

    for (int launch = 1; launch <= 2; ++launch) {
        auto run = Play();
        // The script error does not show in the exit code, since the scheduled quit still happens;
        // the failed trial is visible only in the output.
        ASSERT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << launch << "\n"
                                                                                      << run.out;
        EXPECT_NE(
            run.out.find("launch of release 1.0.1 on trial failed (" + std::to_string(launch) + " of 2)"),
            std::string::npos)
            << launch << "\n"
            << run.out;
    }
    // Drops the requests of the two failed launches, so the count below covers the third launch
    // alone.
    TakeRequests();

    auto third = Play();
    ASSERT_EQ(third.exitCode, 0) << third.out;
    EXPECT_EQ(Count(third.out,
                    "release 1.0.1 failed twice on trial (App/GameMain.lua:8: the new start is broken); "
                    "rolled back to the packaged resources"),
              1u)
        << third.out;
    EXPECT_NE(third.out.find("GameMain.Start: resources 1.0.0"), std::string::npos) << third.out;
    EXPECT_NE(third.out.find("rolled back from 1.0.1: App/GameMain.lua:8: the new start is broken"),
              std::string::npos)
        << third.out;
    // Zero shows two things: the rollback used what the device already had, and the refused
    // release was not asked for again although the server still offers it.
    EXPECT_EQ(Fetches(TakeRequests(), kManifestFetch), 0u);
    {
        // The braces release the lock before the next launch. Held any longer, it would block the
        // server's log callback, which takes the same mutex.
        std::lock_guard lock(mutex_);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(
            reported[0].find("failed=1.0.1;running=1.0.0;why=App/GameMain.lua:8: the new start is broken"),
            std::string::npos)
            << reported[0];
    }

    // A separate process with nothing republished in between, so the refusal must have been kept
    // in the device's writable folder.
    auto fourth = Play();
    EXPECT_NE(fourth.out.find("GameMain.Start: resources 1.0.0"), std::string::npos) << fourth.out;
    EXPECT_EQ(Fetches(TakeRequests(), kManifestFetch), 0u) << fourth.out;

    // A newer release installs as usual.
    Build("1.0.2", kQuits);
    Publish("1.0.2");
    auto fixed = Play();
    EXPECT_NE(fixed.out.find("GameMain.Start: resources 1.0.2"), std::string::npos) << fixed.out;
    EXPECT_EQ(Fetches(TakeRequests(), kManifestFetch), 1u);
    std::lock_guard lock(mutex_);
    EXPECT_EQ(reported.size(), 1u) << "a rollback is reported once";
}

TEST_F(ReleaseSafetyTest, AReleaseIsConfirmedAfterTheTrialTimeAndAnEarlyQuitIsNeitherFailureNorConfirmation) {
    // A one-second trial; the game runs about two seconds.
    std::string settings = ReadFile(kSettings);
    settings.insert(settings.find('{') + 1, "\n  \"releaseTrialSeconds\": 1,");
    WriteFile(dir_ / "trial_settings.json", settings);
    // Launches from here on use this second package of the same 1.0.0 build, which differs only in
    // its settings.
    streaming_ = dir_ / "streaming-trial";
    zelua::pack::Stage({dir_ / "build1.0.0",
                        streaming_,
                        kChannel,
                        "1.0.0",
                        "1.0.0",
                        {},
                        {},
                        dir_ / "trial_settings.json",
                        host_});
    // At the 120 frames per second set in PlayerArgs, 240 frames last about two seconds, past the
    // one-second trial.
    Build("1.0.1", "  Game.quitAtFrame = VantoEngine.Time.frameCount + 240");
    Publish("1.0.1");

    // Both stops fall inside the one-second trial: 30 frames at 120 per second are 0.25 seconds,
    // and the time-out is 0.5. Two early quits are as many as the failures that cause a rollback,
    // so if they were counted, the full run below would not start on 1.0.1.
    for (const char* stop : {"--max-frames", "--timeout"}) {
        std::vector<std::string> args = PlayerArgs("device-1", Persistent("device-1"));
        args.insert(args.end(), {stop, std::string(stop) == "--max-frames" ? "30" : "0.5"});
        auto early = RunProcess(kPlayer, args, 90);
        EXPECT_EQ(early.out.find("on trial failed"), std::string::npos) << stop << "\n" << early.out;
        EXPECT_EQ(early.out.find("confirmed"), std::string::npos) << stop << "\n" << early.out;
    }
    auto run = Play();
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("on trial failed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("release 1.0.1 confirmed"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(Persistent("device-1") + "/ReleaseTrial/ReleaseKept"))
        << "kept past confirmation";
}

TEST_F(ReleaseSafetyTest, AReleaseKilledTwiceBeforeConfirmationIsRolledBackToTheLastConfirmedOne) {
    Build("1.0.1", kConfirmsAndQuits);
    Publish("1.0.1");
    auto confirmed = Play();
    ASSERT_EQ(confirmed.exitCode, 0) << confirmed.out;
    ASSERT_NE(confirmed.out.find("release 1.0.1 confirmed"), std::string::npos) << confirmed.out;
    const std::string stored = Persistent("device-1") + "/AssetBundles/";
    std::map<std::string, std::string>
        good;  // the confirmed release's stored files (downloads' scratch aside)
    // Files are keyed by their path relative to the bundles folder. The rfind with position 0
    // tests for a prefix, so only the top-level ABTmp is left out. release_state.json is collected
    // too, but the comparison at the end skips it.
    for (const auto& e : fs::recursive_directory_iterator(stored))
        if (e.is_regular_file() && fs::relative(e.path(), stored).string().rfind("ABTmp", 0) != 0)
            good[fs::relative(e.path(), stored).string()] = ReadFile(e.path());
    ASSERT_TRUE(good.contains("AssetBundles"));

    Build("1.0.2", kRunsOn);
    Publish("1.0.2");
    for (int launch = 1; launch <= 2; ++launch) {
        zelua_test::LiveProcess player(kPlayer, PlayerArgs("device-1", Persistent("device-1")));
        // Waiting for the script's own line makes sure the kill comes after 1.0.2 is installed and
        // started, not during its download.
        ASSERT_NE(player.WaitFor("GameMain.Start: resources 1.0.2", 60), std::string::npos) << player.out();
        player.Signal(SIGKILL);
        // SIGKILL cannot be handled, so the player has no chance to note the failure as it dies;
        // the next launch has to work it out from what was saved earlier. The expected code is 128
        // + 9 = 137.
        EXPECT_EQ(player.Wait(10), 128 + SIGKILL);
    }
    TakeRequests();
    auto back = Play();
    ASSERT_EQ(back.exitCode, 0) << back.out;
    EXPECT_NE(back.out.find("release 1.0.2 failed twice on trial (the process ended before the release was "
                            "confirmed); rolled back to release 1.0.1"),
              std::string::npos)
        << back.out;
    EXPECT_NE(back.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << back.out;
    // The earlier release comes back from the device itself: 1.0.1 is restored without asking the
    // server for a manifest.
    EXPECT_EQ(Fetches(TakeRequests(), kManifestFetch), 0u);
    // The confirmed release's files are back, byte for byte.
    for (const auto& [name, content] : good)
        if (name != "release_state.json")
            EXPECT_EQ(ReadFile(stored + name), content) << name << "\n" << back.out;
}

TEST_F(ReleaseSafetyTest, AStagedReleaseReachesItsShareThenEveryDeviceWithNoBundleFetchedTwice) {
    Build("1.0.1", kQuits);
    Publish("1.0.1");
    Build("1.0.2", kQuits);
    Publish("1.0.2", {"--rollout", "30"});
    TakeRequests();

    constexpr int kDevices = 40;
    // Bundle fetches by device, each named by the release whose content it is: the staged release's
    // folder holds 1.0.2, the top level what the full release is in that round.
    std::map<std::string, std::multiset<std::string>> fetched;
    // Devices run one after another and the request log is emptied after each, which is what ties
    // a request to its device. `topLevel` names the release whose content the top-level folder
    // holds in this round.
    auto playAll = [&](const std::string& round, const std::string& topLevel,
                       std::map<std::string, int>& versions) {
        for (int d = 0; d < kDevices; ++d) {
            const std::string device = "device-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
            auto run = Play(device);
            ASSERT_EQ(run.exitCode, 0) << round << " " << device << "\n" << run.out;
            // Output naming neither release counts as "other", which then makes the sum check
            // after the first round fail.
            const std::string version = run.out.find("resources 1.0.2") != std::string::npos   ? "1.0.2"
                                        : run.out.find("resources 1.0.1") != std::string::npos ? "1.0.1"
                                                                                               : "other";
            ++versions[version];
            for (const auto& r : TakeRequests()) {
                // Matches the manifest of either folder. The round is part of the entry, so one
                // manifest fetch per round is allowed and a second in the same round shows as a
                // duplicate.
                if (r.find("/AssetBundles?") != std::string::npos)
                    fetched[device].insert(round + ":manifest");
                if (r.find(".assetbundle") == std::string::npos) continue;
                // The search starts at 4, past "GET ", and so finds the space that ends the URL.
                const std::string path = r.substr(0, r.find(' ', 4));
                const std::string staged = "GET /AssetBundles/releases/1.0.2/";
                // "GET /AssetBundles/" is 18 characters, so "GET /AssetBundles/lua.assetbundle"
                // becomes "1.0.1:lua.assetbundle" while 1.0.1 is on top. A bundle from the staged
                // folder and the same one from the top level in the last round both get the prefix
                // "1.0.2:", so fetching it from both places counts as two.
                fetched[device].insert(path.rfind(staged, 0) == 0 ? "1.0.2:" + path.substr(staged.size())
                                                                  : topLevel + ":" + path.substr(18));
            }
        }
    };
    std::map<std::string, int> staged, full;
    playAll("staged", "1.0.1", staged);
    std::cout << "--rollout 30: " << staged["1.0.2"] << " of " << kDevices << " devices took 1.0.2\n";
    // About 30 of each 100 devices take it; the others get the previous full release.
    EXPECT_GE(staged["1.0.2"], 6);
    // 30 percent of 40 devices is 12; the bounds leave 6 on either side, because the share is not
    // exact for so few devices.
    EXPECT_LE(staged["1.0.2"], 18);
    EXPECT_EQ(staged["1.0.1"] + staged["1.0.2"], kDevices);

    // Launched again at the same share, every device keeps what it has and fetches no manifest nor bundle.
    std::map<std::string, int> again;
    // Any manifest request in the next round would add an entry under that round's name, so
    // comparing with this copy catches refetches as well as new bundles.
    const auto before = fetched;
    playAll("staged, again", "1.0.1", again);
    EXPECT_EQ(again, staged);
    EXPECT_EQ(fetched, before);

    // Read before the wider publish, so the check after it compares with the manifest the staged
    // devices were given.
    const std::string releaseManifest = ReadFile(dir_ / "server/AssetBundles/releases/1.0.2/AssetBundles");
    Publish("1.0.2", {"--rollout", "100", "--force"});
    // The top level now serves the staged release's own manifest.
    EXPECT_EQ(ReadFile(dir_ / "server/AssetBundles/AssetBundles"), releaseManifest);
    playAll("full", "1.0.2", full);
    EXPECT_EQ(full["1.0.2"], kDevices);
    // The multiset keeps repeated requests, so a count above one is a second download. This covers
    // all three rounds, including devices that had 1.0.2 before it became the full release.
    for (const auto& [device, requests] : fetched)
        for (const auto& r : requests) EXPECT_EQ(requests.count(r), 1u) << device << " fetched twice: " << r;
}

TEST_F(ReleaseSafetyTest, PublishRefusesToChangeAReleaseAndRepublishesAnEarlierOneUnderANewVersion) {
    Build("1.0.1", kQuits);
    Publish("1.0.1");
    Build("1.0.2", kRaises);
    Publish("1.0.2", {"--rollout", "30"});
    // The same version with other content is refused, and so is a narrower share without --force.
    auto changed = PublishBuild("1.0.1", "1.0.2", {"--rollout", "50"});
    // The share asked for, 50, is wider than the published 30, so only the differing content can
    // be the ground for this refusal. The next case is the reverse: the same content with a
    // narrower share, 10.
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_NE(changed.err.find("already published with other content"), std::string::npos) << changed.err;
    auto narrower = PublishBuild("1.0.2", "1.0.2", {"--rollout", "10"});
    EXPECT_EQ(narrower.exitCode, 1);
    EXPECT_NE(narrower.err.find("--force narrows it"), std::string::npos) << narrower.err;

    // Here the source is the server folder itself rather than a build: the stored release 1.0.1 is
    // published again as 1.0.3, a number above the staged 1.0.2.
    auto again =
        RunProcess(kPack,
                   {"publish", dir_ / "server", "--from-release", "1.0.1", "--res-version", "1.0.3",
                    "--channel", kChannel, "--app-version", "1.0.0", "--base-url", "http://" + host_ + "/"},
                   60);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadFile(dir_ / "server/AssetBundles/res_version.bytes"), "1.0.3");
    // The manifest equals that of the 1.0.1 build, so only the version number is new.
    EXPECT_EQ(ReadFile(dir_ / "server/AssetBundles/AssetBundles"),
              ReadFile(dir_ / "build1.0.1/AssetBundles"));
    EXPECT_FALSE(fs::exists(dir_ / "server/AssetBundles/release_rollout.json"))
        << "a newer full release ends it";
    auto run = Play();
    EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.3"), std::string::npos) << run.out;
}

}  // namespace
