// The player killed (SIGKILL) in the middle of a large bundle's transfer: the next launch continues the
// bundle with a range request from what had arrived, and stores exactly what the publisher built.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "UpdateKit.h"
#include "support/EngineFixture.h"
#include "support/Process.h"

namespace zelua_update_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kPlayer = ZELUA_PLAYER_PATH;

uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

// Launches the player and kills it once `bytes` of `partial` are on disk; `arrived` is what was there.
void LaunchAndKillOnceArrived(const std::vector<std::string>& args, const std::string& partial, uintmax_t bytes,
                              const fs::path& log, const std::string& what, uintmax_t& arrived) {
    std::vector<std::string> argv{kPlayer};
    argv.insert(argv.end(), args.begin(), args.end());
    auto first = zelua_test::LoggedProcess::Start(argv, log);
    ASSERT_GT(first.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (SizeOf(partial) < bytes && std::chrono::steady_clock::now() < deadline && first.Running())
        std::this_thread::sleep_for(2ms);
    const bool reached = SizeOf(partial) >= bytes;
    first.Stop();
    ASSERT_TRUE(reached) << "the transfer of " << what << " never got going\n" << zelua_test::ReadFile(log);
    ASSERT_EQ(first.exitCode(), 128 + SIGKILL) << "the first launch ended before the kill";
    arrived = SizeOf(partial);
}

TEST(ResumeAcrossLaunches, APlayerKilledMidTransferResumesTheBundleAtItsNextLaunch) {
    zelua_test::TempDir dir;
    const std::string streaming = dir / "streaming", persistent = dir / "persistent";
    const std::string settings = SourceDir() + "/samples/settings/zelua_settings.json";
    const std::string channel = "OnlineVomu";  // scrambled bundles: the unscrambling must carry over too
    FaultServer server(dir / "server");

    auto build = [&](const std::string& tag, size_t dataBytes) {
        const std::string game = MakeGame(dir / ("game-" + tag), tag, 1, dataBytes);
        return zelua::pack::Build(
            {game + "/AssetsPackage", dir / ("build-" + tag), channel, game + "/rules.json", settings});
    };
    build("v1", 1000);
    zelua::pack::Stage({dir / "build-v1", streaming, channel, "1.0.0", "1.0.0", {}, {}, settings, server.hostPort()});
    const zelua::pack::BuildResult v2 = build("v2", 3 << 20);
    zelua::pack::Publish({dir / "build-v2", dir / "server", channel, "1.0.0", "1.0.1", server.base(), {}, {}, {}, {}});
    std::string big;
    for (const auto& b : v2.bundles)
        if (b.size > (2u << 20)) big = b.storedName;
    ASSERT_FALSE(big.empty());
    // About 2 s for the whole bundle: the kill lands well inside it.
    server.SetFault("/AssetBundles/" + big, {.trickle = 32 * 1024, .trickleGapMs = 20});

    const std::string partial = persistent + "/AssetBundles/ABTmp/" + big + ".download";
    const std::string stored = persistent + "/AssetBundles/" + big;
    const std::vector<std::string> args{"--streaming-assets", streaming, "--persistent-data", persistent,
                                        "--auto-click", "0", "--timeout", "120"};

    // First launch: killed once half a megabyte of the bundle is on disk.
    uintmax_t arrived = 0;
    ASSERT_NO_FATAL_FAILURE(LaunchAndKillOnceArrived(args, partial, 512u << 10, dir / "first-launch.log", big, arrived));
    ASSERT_LT(arrived, SizeOf(dir / ("build-v2/" + big)));
    EXPECT_FALSE(fs::exists(stored)) << "a partial bundle reached the bundles directory";
    EXPECT_TRUE(fs::exists(partial + ".resume"));
    // A partial of a bundle the update does not fetch is not kept beyond it.
    const std::string stale = persistent + "/AssetBundles/ABTmp/gone/old.assetbundle.download";
    fs::create_directories(fs::path(stale).parent_path());
    fs::copy_file(partial, stale);
    fs::copy_file(partial + ".resume", stale + ".resume");

    // Second launch: the rest only, then the update completes.
    const auto run = zelua_test::RunProcess(kPlayer, args, 150);
    ASSERT_EQ(run.exitCode, 0) << run.out.substr(run.out.size() > 20000 ? run.out.size() - 20000 : 0) << run.err;
    const std::vector<std::string> ranges = server.RangeHeaders("/AssetBundles/" + big);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(arrived) + "-");
    // The resume is conditional on the bundle being the one the first launch began: without If-Range a
    // republished file would be glued onto the old part.
    const std::vector<std::string> etags = server.ETagsSent("/AssetBundles/" + big);
    ASSERT_EQ(etags.size(), 2u);
    EXPECT_EQ(server.IfRangeHeaders("/AssetBundles/" + big), (std::vector<std::string>{"", etags[0]}));
    EXPECT_EQ(ReadBytes(stored), PlainBundle(dir / "build-v2", big));
    EXPECT_EQ(zelua_test::ReadFile(persistent + "/AssetBundles/res_version.bytes"), "1.0.1");
    EXPECT_NE(run.out.find("GameMain.Start: app 1.0.0, resources 1.0.1"), std::string::npos);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_FALSE(fs::exists(partial + ".resume"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale + ".resume"));
}

// Text that compresses about as game data does, the same for the same seed.
std::string Letters(std::uint32_t seed, size_t n) {
    std::string s(n, 'a');
    for (auto& ch : s) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        ch = static_cast<char>('a' + seed % 26);
    }
    return s;
}

TEST(ResumeAcrossLaunches, APlayerKilledMidPatchResumesThePatchAtItsNextLaunch) {
    zelua_test::TempDir dir;
    const std::string streaming = dir / "streaming", persistent = dir / "persistent";
    const std::string settings = SourceDir() + "/samples/settings/zelua_settings.json";
    const std::string channel = "OnlineVomu";
    FaultServer server(dir / "server");
    // 1.0.1 inserts a block into the data file: its patch is that block, large enough to be cut.
    const std::string game = MakeGame(dir / "game", "v", 0, 0);
    const std::string data = Letters(1, 3 << 20);
    auto release = [&](const std::string& version, const std::string& content) {
        zelua_test::WriteFile(game + "/AssetsPackage/Data/blob.txt", content);
        zelua::pack::Build({game + "/AssetsPackage", dir / ("build-" + version), channel, game + "/rules.json", settings});
        zelua::pack::PublishOptions p{dir / ("build-" + version), dir / "server", channel, "1.0.0", version, server.base()};
        p.settingsFile = settings;
        return zelua::pack::Publish(p);
    };
    release("1.0.0", data);
    zelua::pack::Stage({dir / "build-1.0.0", streaming, channel, "1.0.0", "1.0.0", {}, {}, settings, server.hostPort()});
    ASSERT_EQ(release("1.0.1", data.substr(0, 1 << 20) + Letters(2, 1 << 20) + data.substr(1 << 20)).patches, 1);
    const auto index = nlohmann::json::parse(zelua_test::ReadFile(dir / "server/AssetBundles/AssetBundlesPatches.json"));
    const std::string name = index.begin().key(), patch = index[name][0]["file"].get<std::string>();
    ASSERT_GT(index[name][0]["size"].get<std::uint64_t>(), 256u << 10);
    server.SetFault("/AssetBundles/" + patch, {.trickle = 16 * 1024, .trickleGapMs = 20});

    const std::string partial = persistent + "/AssetBundles/ABTmp/" + patch + ".download";
    const std::vector<std::string> args{"--streaming-assets", streaming, "--persistent-data", persistent,
                                        "--auto-click", "0", "--timeout", "120"};
    uintmax_t arrived = 0;
    ASSERT_NO_FATAL_FAILURE(LaunchAndKillOnceArrived(args, partial, 128u << 10, dir / "first-launch.log", patch, arrived));
    EXPECT_TRUE(fs::exists(partial + ".resume"));

    // The next launch asks for the rest of the patch only, and rebuilds the bundle from it.
    const auto run = zelua_test::RunProcess(kPlayer, args, 150);
    ASSERT_EQ(run.exitCode, 0) << run.out.substr(run.out.size() > 20000 ? run.out.size() - 20000 : 0) << run.err;
    EXPECT_EQ(run.out.find("patch not used"), std::string::npos) << run.out;
    EXPECT_EQ(server.CountRequests("/AssetBundles/" + name), 0);
    const std::vector<std::string> etags = server.ETagsSent("/AssetBundles/" + patch);
    ASSERT_EQ(etags.size(), 2u);
    EXPECT_EQ(server.RangeHeaders("/AssetBundles/" + patch),
              (std::vector<std::string>{"", "bytes=" + std::to_string(arrived) + "-"}));
    EXPECT_EQ(server.IfRangeHeaders("/AssetBundles/" + patch), (std::vector<std::string>{"", etags[0]}));
    EXPECT_EQ(ReadBytes(persistent + "/AssetBundles/" + name), PlainBundle(dir / "build-1.0.1", name));
    EXPECT_FALSE(fs::exists(partial));
}

}  // namespace
}  // namespace zelua_update_test
