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
