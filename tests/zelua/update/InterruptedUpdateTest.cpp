// An update killed (SIGKILL) at many points and started again: every stored file is always either
// absent or exactly what the publisher built, the new resource version never stands on the old
// manifest, and the last run ends with the complete new state.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "UpdateKit.h"
#include "support/EngineFixture.h"

namespace zelua_update_test {
namespace {

namespace fs = std::filesystem;

class InterruptedUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        streaming_ = dir_ / "streaming";
        persistent_ = dir_ / "persistent";
        fs::create_directories(streaming_);
        fs::create_directories(persistent_);
        server_ = std::make_unique<FaultServer>(dir_ / "server");
        zelua::config::BuildSettings::SetCurrent(Settings(server_->hostPort()));
        built1_ = BuildGame(MakeGame(dir_ / "game1", "v1", kBundles, 1500), dir_ / "build1", "Online");
        zelua::pack::Stage({dir_ / "build1", streaming_, "Online", "1.0.0", "1.0.0", {}, {}, {}, {}});
        // One bundle large enough that a kill in its transfer leaves a partial worth resuming.
        const std::string game2 = MakeGame(dir_ / "game2", "v2", kBundles, 1500);
        std::string large(kLargeBytes, 'a');
        std::uint32_t x = 2463534242u;
        for (char& c : large) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>('a' + x % 26);
        }
        zelua_test::WriteFile(game2 + "/AssetsPackage/Data/large.txt", large);
        built2_ = BuildGame(game2, dir_ / "build2", "Online");
        for (const auto& b : built2_.bundles)
            if (b.size >= kLargeBytes) large_ = b.storedName;
        zelua::pack::Publish(
            {dir_ / "build2", dir_ / "server", "Online", "1.0.0", "1.0.1", server_->base(), {}, {}, {}, {}});
        zelua::config::BuildSettings::SetCurrent({});
    }

    enum class Run { Finished, Killed, Failed };
    // Runs the driver; kills it when `killAt` is seen in its output (the `nth` occurrence), or as soon as
    // `killWhen` holds. Failed: it ended on its own without reaching the game (before its kill point,
    // when it had one).
    Run RunDriver(const std::string& killAt, int nth, const std::function<bool()>& killWhen = {}) {
        int pipefd[2];
        EXPECT_EQ(pipe(pipefd), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipefd[1], 1);
            close(pipefd[0]);
            close(pipefd[1]);
            setenv("ZELUA_DRIVER_PERSISTENT", persistent_.c_str(), 1);
            setenv("ZELUA_DRIVER_STREAMING", streaming_.c_str(), 1);
            setenv("ZELUA_DRIVER_HOSTPORT", server_->hostPort().c_str(), 1);
            execl("/proc/self/exe", "driver", kUpdateDriverMode, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipefd[1]);
        std::string pending;
        int seen = 0;
        bool killed = false;
        char buf[4096];
        while (true) {
            if (!killed && killWhen && killWhen()) {
                kill(pid, SIGKILL);
                killed = true;
            }
            pollfd ready{pipefd[0], POLLIN, 0};
            if (poll(&ready, 1, 5) == 0) continue;
            const ssize_t n = read(pipefd[0], buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, static_cast<size_t>(n));
            size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                if (line.find("Finish downloading file") != std::string::npos) ++downloads_;
                if (!killed && !killAt.empty() && line.find(killAt) != std::string::npos && ++seen == nth) {
                    kill(pid, SIGKILL);
                    killed = true;
                }
                pending.erase(0, nl + 1);
            }
        }
        close(pipefd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (killed) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? Run::Killed : Run::Failed;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Run::Finished : Run::Failed;
    }

    std::string Stored(const std::string& name) const { return persistent_ + "/AssetBundles/" + name; }

    // What a later launch may find: each file absent or whole, never the new version on the old manifest.
    void ExpectConsistent(const std::string& point) {
        for (const auto& b : built2_.bundles) {
            if (!fs::exists(Stored(b.storedName))) continue;
            EXPECT_EQ(ReadBytes(Stored(b.storedName)), PlainBundle(dir_ / "build2", b.storedName))
                << point << ": " << b.storedName;
        }
        const bool newManifest = fs::exists(Stored("AssetBundles"));
        if (newManifest)
            EXPECT_EQ(ReadBytes(Stored("AssetBundles")), ReadBytes(dir_ / "server/AssetBundles/AssetBundles")) << point;
        const std::string version = zelua_test::ReadFile(Stored("res_version.bytes"));
        EXPECT_TRUE(version == "1.0.0" || version == "1.0.1" || version.empty()) << point << ": " << version;
        if (version == "1.0.1") EXPECT_TRUE(newManifest) << point << ": new version on the old manifest";
    }

    // What a finished launch must not leave: a partial download or its resume record in the temporary
    // folder (every bundle is in, so none is of further use), or the temporary file of a write that a
    // killed run cut short (the start sweeps those).
    std::vector<std::string> LeftOver() const {
        std::vector<std::string> left;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(persistent_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string path = it->path().string();
            const std::string name = it->path().filename().string();
            const bool inTemp = path.find("/AssetBundles/ABTmp/") != std::string::npos;
            if ((inTemp && (name.ends_with(".download") || name.ends_with(".download.resume"))) ||
                name.find(".tmp-") != std::string::npos)
                left.push_back(path.substr(persistent_.size()));
        }
        return left;
    }
    static std::string Joined(const std::vector<std::string>& names) {
        std::string text;
        for (const auto& n : names) text += n + "\n";
        return text;
    }

    static constexpr int kBundles = 100;
    static constexpr size_t kLargeBytes = 1 << 20;
    std::string large_;  // the stored name of the large bundle
    int downloads_ = 0;  // bundles fetched and stored, over all runs
    zelua_test::TempDir dir_;
    std::string streaming_, persistent_;
    std::unique_ptr<FaultServer> server_;
    zelua::pack::BuildResult built1_, built2_;
};

TEST_F(InterruptedUpdate, KilledAtManyPointsAlwaysEndsWithTheCompleteNewState) {
    struct Point {
        const char* line;
        int nth;
    };
    // Each run fetches only what the runs before it did not store, so the counts stay well below the
    // bundles left (a killed run may store a few more after the line it is killed at).
    const Point points[] = {{"trw;CompareTo;", 1},           {"Finish downloading file", 1},
                            {"Finish downloading file", 7},  {"Finish downloading file", 15},
                            {"Finish downloading file", 1},  {"trw;Cleanup;", 1}};
    ASSERT_FALSE(large_.empty());
    // The large bundle is refused until its own kill point, so no earlier run can store it.
    server_->SetFault("/AssetBundles/" + large_, {.status = 503});
    for (const Point& p : points) {
        const std::string where = std::string(p.line) + " #" + std::to_string(p.nth);
        if (std::string_view(p.line) == "trw;Cleanup;") {
            // Killed in the large bundle's transfer: its partial and the record to resume it are left.
            server_->SetFault("/AssetBundles/" + large_, {.trickle = 32 * 1024, .trickleGapMs = 20});
            const std::string partial = Stored("ABTmp/" + large_ + ".download");
            auto arrived = [&] {
                std::error_code ec;
                return fs::file_size(partial, ec) >= kLargeBytes / 4 && !ec;
            };
            EXPECT_EQ(RunDriver("", 0, arrived), Run::Killed) << "the large bundle's transfer";
            ExpectConsistent("in the large bundle");
            ASSERT_TRUE(fs::exists(partial));
            ASSERT_TRUE(fs::exists(partial + ".resume"));
            // Kept for later: the partial of a bundle that a newer publication no longer has.
            fs::copy_file(partial, dir_ / "stale.download");
            fs::copy_file(partial + ".resume", dir_ / "stale.download.resume");
            server_->ClearFaults();
        }
        EXPECT_EQ(RunDriver(p.line, p.nth), Run::Killed) << where << ": the driver was to be killed there";
        ExpectConsistent(where);
    }
    // A run with nothing left to fetch still drops a partial that no bundle of the update continues.
    const std::string stale = Stored("ABTmp/gone/old.assetbundle.download");
    fs::create_directories(fs::path(stale).parent_path());
    fs::copy_file(dir_ / "stale.download", stale);
    fs::copy_file(dir_ / "stale.download.resume", stale + ".resume");
    ASSERT_EQ(RunDriver("", 0), Run::Finished);
    ExpectConsistent("end");
    EXPECT_TRUE(LeftOver().empty()) << Joined(LeftOver());
    EXPECT_EQ(zelua_test::ReadFile(Stored("res_version.bytes")), "1.0.1");
    ASSERT_TRUE(fs::exists(Stored("AssetBundles")));
    std::map<std::string, std::string> before;
    for (const auto& b : built1_.bundles) before[b.storedName] = b.hash;
    int changed = 0;
    for (const auto& b : built2_.bundles) {
        if (before[b.storedName] == b.hash) continue;
        ++changed;
        EXPECT_TRUE(fs::exists(Stored(b.storedName))) << b.storedName;
    }
    // A bundle stored whole by a killed run is not fetched again.
    EXPECT_LE(downloads_, changed);
    // A further launch finds nothing to update.
    const int manifestRequests = server_->CountRequests("/AssetBundles/AssetBundles");
    ASSERT_EQ(RunDriver("", 0), Run::Finished);
    EXPECT_EQ(server_->CountRequests("/AssetBundles/AssetBundles"), manifestRequests);
    EXPECT_TRUE(LeftOver().empty()) << Joined(LeftOver());
}

}  // namespace
}  // namespace zelua_update_test
