// The player recovering from what a device can do to its files: a damaged stored manifest or path map,
// a packaged version that does not read, a full disk. The sample game 1.0.0 (its main script quitting
// at once) is packaged; 1.0.1 is served from loopback; the real player runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "RecoveryFixture.h"

namespace {

using namespace zelua_recovery_test;
namespace fs = std::filesystem;

TEST_F(RecoveryTest, ADamagedStoredManifestOrPathMapIsSetAsideAndTheUpdateRepairsTheInstall) {
    auto first = Play();
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_NE(first.out.find(kUpdated), std::string::npos) << first.out;
    const fs::path installed = dir_ / "installed";
    fs::copy(persistent_, installed, fs::copy_options::recursive);

    struct Damage {
        const char* file;
        double keep;  // the part of the file left
    };
    const Damage damages[] = {{"AssetBundles", 0.5}, {"AssetBundles", 0}, {"assetsmap_bytes.assetbundle", 0.5}};
    for (const Damage& d : damages) {
        const std::string what = std::string(d.file) + " cut to " + std::to_string(d.keep);
        fs::remove_all(persistent_);
        fs::copy(installed, persistent_, fs::copy_options::recursive);
        const std::string damaged = Stored(d.file);
        const std::string whole = ReadFile(damaged);
        fs::resize_file(damaged, static_cast<uintmax_t>(static_cast<double>(whole.size()) * d.keep));
        const std::string cut = ReadFile(damaged);

        auto run = Play();
        EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.out;
        // (The log capture echoes each error line once more behind its own prefix.)
        EXPECT_EQ(Count(run.out, "\nERROR;qxgame;Log=trw;GameLaunch;stored file "), 1u) << what << "\n" << run.out;
        ASSERT_TRUE(fs::exists(damaged + ".corrupt")) << what << ": not set aside\n" << run.out;
        EXPECT_EQ(ReadFile(damaged + ".corrupt"), cut) << what;
        // The update ran again, found the bundles already stored and fetched only what was set aside.
        EXPECT_NE(run.out.find("--mbe:needUpdateGame:True"), std::string::npos) << what << "\n" << run.out;
        EXPECT_NE(run.out.find(kUpdated), std::string::npos) << what << "\n" << run.out;
        EXPECT_EQ(Count(run.out, "Finish downloading file"), std::string(d.file) == "AssetBundles" ? 0u : 1u)
            << what << "\n" << run.out;
        EXPECT_EQ(ReadFile(Stored("AssetBundles")), ReadFile(Published("AssetBundles"))) << what;
        EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.1") << what;

        auto again = Play();
        EXPECT_EQ(again.exitCode, 0) << what << "\n" << again.out;
        EXPECT_EQ(again.out.find("does not open"), std::string::npos) << what << "\n" << again.out;
        EXPECT_NE(again.out.find("--mbe:needUpdateGame:False"), std::string::npos) << what << "\n" << again.out;
        EXPECT_NE(again.out.find(kUpdated), std::string::npos) << what << "\n" << again.out;
    }
}

TEST_F(RecoveryTest, APackagedVersionThatDoesNotReadIsOlderThanTheServedOne) {
    WriteFile(streaming_ + "/AssetBundles/res_version.bytes", "abc");
    auto run = Play();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("ERROR;qxgame;Log=trw;InitResVersion;the packaged resource version \"abc\" is not a version"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("--mbe:needUpdateGame:True"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(kUpdated), std::string::npos) << run.out;
    // The stored version now stands above the packaged text.
    auto again = Play();
    EXPECT_NE(again.out.find("--mbe:needUpdateGame:False"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(kUpdated), std::string::npos) << again.out;
}

// The published build carries a bundle larger than the writable directory's free space.
class DiskFullTest : public RecoveryTest {
  protected:
    void AddToPublished(const std::string& package) override {
        std::mt19937 random(7);
        std::string noise(3 << 20, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        WriteFile(package + "/Big/noise.bytes", noise);
    }
};

TEST_F(DiskFullTest, TheReasonReachesThePromptAndFollowsTheFailureTextInTheLog) {
    // The writable directory on a 2 MB file system of its own, in a mount namespace that ends with the
    // player.
    ASSERT_TRUE(fs::exists(kPlayer)) << kPlayer;
    if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no unshare here to mount a small file system";
    fs::create_directories(persistent_);
    const std::string script = "mount -t tmpfs -o size=2m tmpfs \"$1\" || exit 90; shift; exec \"$@\"";
    std::vector<std::string> args = {"--mount"};
    if (geteuid() != 0) args.push_back("--map-root-user");  // the mount needs root, here in a namespace
    args.insert(args.end(), {"sh", "-c", script, "sh", persistent_, kPlayer, "--streaming-assets", streaming_,
                             "--persistent-data", persistent_, "--auto-click", "0", "--fps", "120", "--timeout", "8"});
    auto run = RunProcess("/usr/bin/unshare", args, 40);
    // Only the mount (90) or the namespace (unshare's own complaint) being refused is a reason to skip; a
    // player that does not start is a failure.
    if (run.exitCode == 90 || run.err.find("unshare: ") != std::string::npos)
        GTEST_SKIP() << "no file system of limited size can be mounted here: " << run.err;
    EXPECT_EQ(run.exitCode, 3) << "the retry prompt repeats until the time-out\n" << run.out;
    const std::string prompt = "== 提示 ==\n部分资源下载失败，请重试\n  (";
    const size_t at = run.out.find(prompt);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string reason = run.out.substr(at + prompt.size(), run.out.find('\n', at + prompt.size()) - at - prompt.size());
    EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
    EXPECT_NE(run.out.find("ERROR;qxgame;Log=部分资源下载失败，请重试\n err : "), std::string::npos) << run.out;
}

}  // namespace
