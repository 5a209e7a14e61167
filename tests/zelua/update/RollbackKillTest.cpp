// A rollback killed at any point: the next launch finishes it, and what it leaves is the confirmed
// release, whole; before the rollback has begun, the failed release is still whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "support/EngineFixture.h"
#include "vanto/core/Application.h"
#include "zelua/assets/ReleaseTrial.h"

namespace {

namespace fs = std::filesystem;
using AssetBundles::ReleaseTrial;
using Files = std::map<std::string, std::string>;

const Files kConfirmed = {{"AssetBundles", "manifest 1.0.1"},
                          {"res_version.bytes", "1.0.1"},
                          {"lua.assetbundle", "lua 1.0.1"},
                          {"ui/a.assetbundle", "ui 1.0.1"},
                          {"data.assetbundle", "data, unchanged"}};
const Files kFailed = {{"AssetBundles", "manifest 1.0.2"},      {"res_version.bytes", "1.0.2"},
                       {"lua.assetbundle", "lua 1.0.2"},        {"ui/a.assetbundle", "ui 1.0.2"},
                       {"data.assetbundle", "data, unchanged"}, {"ui/new.assetbundle", "new in 1.0.2"}};

class RollbackKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vanto::Application::set_writablePath(dir_.path());
        stored_ = dir_ / "AssetBundles";
        records_ = dir_ / ReleaseTrial::kRecordsFolder;
    }
    void Put(const Files& files) {
        for (const auto& [name, content] : files) zelua_test::WriteFile(stored_ / name, content);
    }
    // The stored files of the release, the framework's own records aside.
    Files Release() const {
        Files out;
        for (const auto& e : fs::recursive_directory_iterator(stored_)) {
            const std::string name = fs::relative(e.path(), stored_).string();
            if (!e.is_regular_file() || name.ends_with(".writing"))  // a cut-short write's scratch
                continue;
            out[name] = zelua_test::ReadFile(e.path());
        }
        return out;
    }
    // 1.0.1 installed and confirmed, then updated to 1.0.2 as the update does it, which failed once
    // and died on trial once more: the next launch rolls back.
    void InstallFailedUpdate() {
        fs::remove_all(stored_);
        fs::remove_all(records_);
        Put(kConfirmed);
        ReleaseTrial::PrepareReplace("1.0.1");
        for (const auto& [name, content] : kFailed) {
            if (name == "AssetBundles" || name == "res_version.bytes") continue;
            const std::string path = stored_ / name;
            ReleaseTrial::KeepBeforeReplace(name, path);
            const std::string fresh = path + ".fresh";
            zelua_test::WriteFile(fresh, content);
            fs::rename(fresh, path);
        }
        ReleaseTrial::BeginTrial("1.0.2");
        Put({{"AssetBundles", kFailed.at("AssetBundles")}, {"res_version.bytes", "1.0.2"}});
        ReleaseTrial::OnGameStarted(std::string("broken"));
        ReleaseTrial::AtLaunch();  // counts the launch that died (the marker it left)
        ASSERT_EQ(Release(), kFailed);
        zelua_test::WriteFile(records_ / ReleaseTrial::kMarkerFile, "1.0.2");  // and this one dies too
    }
    // A launch in a child process, killed after `delay` (not at all when negative); whether it was killed.
    static bool LaunchKilledAfter(std::chrono::microseconds delay) {
        const pid_t pid = fork();
        if (pid == 0) {
            ReleaseTrial::AtLaunch();
            _exit(0);
        }
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }

    zelua_test::TempDir dir_;
    fs::path stored_, records_;
};

TEST_F(RollbackKillTest, AKilledRollbackLeavesOneReleaseWholeAndTheNextLaunchFinishesIt) {
    InstallFailedUpdate();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_FALSE(LaunchKilledAfter(std::chrono::microseconds(-1)));
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(Release(), kConfirmed);
    ASSERT_TRUE(ReleaseTrial::IsRefused("1.0.2"));
    ASSERT_FALSE(fs::exists(records_ / ReleaseTrial::kKeptFolder));

    std::mt19937 random(28);
    int killed = 0, midway = 0;
    for (int i = 0; i < 40; ++i) {
        InstallFailedUpdate();
        const auto delay = std::chrono::microseconds(random() % (span.count() + 1));
        if (!LaunchKilledAfter(delay)) continue;
        ++killed;
        const Files left = Release();
        if (left != kFailed && left != kConfirmed) {
            // Part way: the state says so, and the next launch must finish the switch before anything loads.
            ++midway;
            EXPECT_NE(zelua_test::ReadFile(records_ / ReleaseTrial::kStateFile).find("rollingBack"),
                      std::string::npos)
                << "kill " << i << " after " << delay.count()
                << " us left a mix unannounced: " << ::testing::PrintToString(left);
        }
        ReleaseTrial::AtLaunch();
        EXPECT_EQ(Release(), kConfirmed) << "kill " << i << " after " << delay.count() << " us";
        EXPECT_TRUE(ReleaseTrial::IsRefused("1.0.2"));
        EXPECT_FALSE(ReleaseTrial::OnTrial());
    }
    EXPECT_GT(killed, 0);
    std::cout << killed << " of 40 launches killed, " << midway << " of them part way through the rollback\n";
}

TEST_F(RollbackKillTest, ConfirmationDropsTheKeptReleaseAndACleanExitIsNoFailure) {
    InstallFailedUpdate();
    ReleaseTrial::OnCleanExit();
    ReleaseTrial::AtLaunch();  // no marker: the last launch was no failure, so no rollback
    EXPECT_EQ(Release(), kFailed);
    EXPECT_EQ(ReleaseTrial::OnTrial(), "1.0.2");
    ReleaseTrial::Confirm();
    EXPECT_FALSE(ReleaseTrial::OnTrial());
    EXPECT_FALSE(fs::exists(records_ / ReleaseTrial::kKeptFolder));
    EXPECT_FALSE(fs::exists(records_ / ReleaseTrial::kMarkerFile));
    ReleaseTrial::AtLaunch();
    EXPECT_EQ(Release(), kFailed);
    EXPECT_FALSE(ReleaseTrial::IsRefused("1.0.2"));
}

}  // namespace
