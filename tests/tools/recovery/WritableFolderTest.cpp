// The writable folder as the player finds it: held by another player, or mounted read-only.
#include <gtest/gtest.h>
#include <unistd.h>

#include "RecoveryFixture.h"
#include "support/LiveProcess.h"

namespace {

using namespace zelua_recovery_test;

TEST_F(RecoveryTest, ASecondPlayerOnTheSameWritableFolderSaysSoAndExitsWhileTheFirstRuns) {
    // The first player waits at the update's size prompt (no auto-click), holding the folder.
    zelua_test::LiveProcess first(kPlayer, {"--streaming-assets", streaming_, "--persistent-data", persistent_,
                                            "--fps", "120", "--timeout", "60"});
    ASSERT_NE(first.WaitFor("== ", 30), std::string::npos) << first.out() << first.err();

    auto second = Play(20);
    EXPECT_EQ(second.exitCode, 5) << second.out << second.err;
    EXPECT_NE(second.err.find("zelua-player: the writable data directory " + persistent_ +
                              " is in use by another player (process "),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out.find("GameLaunch"), std::string::npos) << "it must not start the game\n" << second.out;

    first.Signal(SIGKILL);
    first.Wait(10);
    // A lock dies with its holder, killed or not.
    auto after = Play();
    EXPECT_EQ(after.exitCode, 0) << after.out << after.err;
    EXPECT_NE(after.out.find(kUpdated), std::string::npos) << after.out;
}

TEST_F(RecoveryTest, AReadOnlyWritableFolderStopsTheRunAtOnceNamingIt) {
    fs::create_directories(persistent_);
    // The writable folder bound read-only onto itself, in a mount namespace that ends with the player.
    const std::string script =
        "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 90; shift; exec \"$@\"";
    std::vector<std::string> args = {"--mount"};
    if (geteuid() != 0) args.push_back("--map-root-user");
    args.insert(args.end(), {"sh", "-c", script, "sh", persistent_, kPlayer, "--streaming-assets", streaming_,
                             "--persistent-data", persistent_, "--auto-click", "0", "--fps", "120", "--timeout", "20"});
    auto run = RunProcess("/usr/bin/unshare", args, 60);
    if (run.exitCode == 90 || run.exitCode == 127 || run.err.find("unshare") != std::string::npos)
        GTEST_SKIP() << "no read-only mount can be made here: " << run.err;
    EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
    EXPECT_NE(run.err.find("zelua-player: the writable data directory " + persistent_ + " cannot be written: "),
              std::string::npos)
        << run.err;
}

}  // namespace

namespace {

// The published build changes a prefab, whose bundle is stored in a sub-folder of the bundles folder.
class PlantedLinkTest : public RecoveryTest {
  protected:
    void AddToPublished(const std::string& package) override {
        const std::string prefab = package + "/Prefabs/CommonView/NoticeTip.prefab";
        std::string text = ReadFile(prefab);
        text.replace(text.find("\"sortingOrder\": 10"), 18, "\"sortingOrder\": 11");
        WriteFile(prefab, text);
    }
    // Every file under `dir`, links not followed.
    static std::vector<std::string> FilesIn(const fs::path& dir) {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (!e.is_directory()) files.push_back(e.path().string());
        return files;
    }
};

TEST_F(PlantedLinkTest, ALinkedBundlesFolderIsSetAsideAndTheUpdateStoresInsideTheWritableFolder) {
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    fs::create_directories(persistent_);
    fs::create_directory_symlink(outside, persistent_ + "/AssetBundles");
    auto run = Play();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(kUpdated), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ERROR;qxgame;Log=trw;GameLaunch;the bundles folder " + persistent_ +
                           "/AssetBundles leads outside the writable folder"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(FilesIn(outside).empty()) << FilesIn(outside).front();
    EXPECT_FALSE(fs::is_symlink(persistent_ + "/AssetBundles"));
    EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.1");
}

TEST_F(PlantedLinkTest, ALinkedSubFolderNeverReceivesABundle) {
    auto first = Play();  // 1.0.0 -> 1.0.1, the prefab bundle stored under prefabs/
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_TRUE(fs::exists(Stored("prefabs/commonview.assetbundle")));
    // The stored prefab bundles' folder replaced by a link to elsewhere, and the install back to 1.0.0.
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    fs::remove_all(Stored("prefabs"));
    fs::create_directory_symlink(outside, Stored("prefabs"));
    fs::remove(Stored("AssetBundles"));
    fs::remove(Stored("verified_bundles.txt"));
    WriteFile(Stored("res_version.bytes"), "1.0.0");

    auto run = Play(8);
    EXPECT_TRUE(FilesIn(outside).empty()) << FilesIn(outside).front();
    EXPECT_NE(run.out.find("the bundle would be stored outside the writable folder: " + Stored("prefabs/commonview.assetbundle")), std::string::npos) << run.out;
    // Nothing is committed while a bundle cannot be stored where it belongs.
    EXPECT_FALSE(fs::exists(Stored("AssetBundles")));
    EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.0");
}

}  // namespace
