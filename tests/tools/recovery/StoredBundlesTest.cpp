// Stored bundles that are not what the manifest in force lists, and a disk that cannot flush them: the
// real player, the sample game updated from 1.0.0 to 1.0.1 (scripts, configuration and path map change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RecoveryFixture.h"

namespace {

using namespace zelua_recovery_test;

class StoredBundlesTest : public RecoveryTest {
  protected:
    void AddToPublished(const std::string& package) override {
        WriteFile(package + "/Lua/App/GameMain.lua",
                  ReadFile(package + "/Lua/App/GameMain.lua") + "-- 1.0.1\n");  // the script bundle changes
    }
    // The bundles the update stored, by their names under the bundles folder.
    std::vector<std::string> StoredBundleNames() const {
        std::vector<std::string> names;
        const fs::path root = persistent_ + "/AssetBundles";
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "ABTmp") {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && it->path().extension() == ".assetbundle")
                names.push_back(fs::relative(it->path(), root).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A published bundle as the device stores it: the built bundle (what travels may be its compressed
    // form), unscrambled (the build scrambles the whole file with one key byte).
    std::string PublishedPlain(const std::string& name) const { return Plain(ReadFile(dir_ / ("build2/" + name))); }
    static std::string Plain(std::string bytes) {
        if (bytes.empty() || bytes.starts_with("VANTOAB")) return bytes;
        const char key = static_cast<char>(bytes[0] ^ 'V');
        for (char& c : bytes) c = static_cast<char>(c ^ key);
        return bytes;
    }
    // The player's environment for a disk whose flushes of staged downloads fail `times` times.
    static std::vector<std::string> FailingFlushes(int times) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {std::string("LD_PRELOAD=") + ZELUA_FAIL_FSYNC_PATH, "FAIL_FSYNC_MATCH=.staged",
                "FAIL_FSYNC_TIMES=" + std::to_string(times),
                // The sanitizer runtime need not come first: the shim is preloaded before it.
                std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
    }
};

TEST_F(StoredBundlesTest, ADamagedStoredBundleIsNeverLoadedAndTheNextStartWithTheServerUpRepairsIt) {
    auto first = Play();
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_NE(first.out.find(kUpdated), std::string::npos) << first.out;
    const std::vector<std::string> bundles = StoredBundleNames();
    for (const char* name : {"lua.assetbundle", "config.assetbundle", "assetsmap_bytes.assetbundle"})
        ASSERT_NE(std::find(bundles.begin(), bundles.end(), name), bundles.end()) << name << " not stored";
    const fs::path installed = dir_ / "installed";
    fs::copy(persistent_, installed, fs::copy_options::recursive);

    struct Damage {
        const char* what;
        std::string (*apply)(std::string bytes, const std::string& packaged);
    };
    const Damage damages[] = {
        {"a flipped byte", [](std::string b, const std::string&) { b[b.size() / 2] ^= 0x01; return b; }},
        {"cut short", [](std::string b, const std::string&) { return b.substr(0, b.size() / 2); }},
        {"zeroed", [](std::string b, const std::string&) { return std::string(b.size(), '\0'); }},
        {"the packaged release's copy", [](std::string, const std::string& packaged) { return packaged; }},
    };
    for (const std::string& name : bundles) {
        for (const Damage& d : damages) {
            const std::string what = name + ", " + d.what;
            fs::remove_all(persistent_);
            fs::copy(installed, persistent_, fs::copy_options::recursive);
            const std::string stored = Stored(name);
            const std::string damaged = d.apply(ReadFile(stored), Plain(ReadFile(streaming_ + "/AssetBundles/" + name)));
            WriteFile(stored, damaged);

            // Unreachable server: the damaged bytes are set aside before anything reads them, and the
            // scripts start all the same (on the packaged copy).
            ServerDown();
            auto offline = Play(4);
            ServerUp();
            EXPECT_EQ(ReadFile(stored + ".corrupt"), damaged) << what << "\n" << offline.out;
            EXPECT_FALSE(fs::exists(stored)) << what;
            EXPECT_EQ(Count(offline.out, "\nERROR;qxgame;Log=trw;GameLaunch;stored file " + stored + " "), 1u)
                << what << "\n" << offline.out;
            EXPECT_EQ(offline.out.find("does not open"), std::string::npos) << what << "\n" << offline.out;
            EXPECT_EQ(offline.out.find("LuaException"), std::string::npos) << what << "\n" << offline.out;
            EXPECT_NE(offline.out.find("[game] hotfix started"), std::string::npos) << what << "\n" << offline.out;

            // Reachable again: the next start fetches exactly that bundle and runs the update's scripts.
            auto online = Play();
            EXPECT_EQ(online.exitCode, 0) << what << "\n" << online.out;
            EXPECT_NE(online.out.find(kUpdated), std::string::npos) << what << "\n" << online.out;
            EXPECT_EQ(Count(online.out, "Finish downloading file : " + name + "\n"), 1u) << what << "\n" << online.out;
            EXPECT_EQ(Count(online.out, "Finish downloading file"), 1u) << what << "\n" << online.out;
            EXPECT_TRUE(ReadFile(stored) == PublishedPlain(name)) << what;
            EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.1") << what;

            auto again = Play();
            EXPECT_EQ(again.exitCode, 0) << what << "\n" << again.out;
            EXPECT_EQ(again.out.find("stored file"), std::string::npos) << what << "\n" << again.out;
            EXPECT_NE(again.out.find("--mbe:needUpdateGame:False"), std::string::npos) << what << "\n" << again.out;
        }
    }
}

TEST_F(StoredBundlesTest, AFailedFlushCommitsNothingAndTheUpdateFetchesTheBundlesAgain) {
    // Every flush fails: the prompt comes back with the reason, and the install stays 1.0.0.
    auto failing = Play(6, FailingFlushes(1000));
    EXPECT_EQ(failing.exitCode, 3) << "the retry prompt repeats until the time-out\n" << failing.out;
    EXPECT_NE(failing.out.find("部分资源下载失败，请重试\n  (cannot flush \""), std::string::npos) << failing.out;
    EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.0");
    EXPECT_FALSE(fs::exists(Stored("AssetBundles")));
    EXPECT_EQ(failing.out.find(kUpdated), std::string::npos) << failing.out;

    // One failure: the batch is fetched again, then committed.
    auto once = Play(30, FailingFlushes(1));
    EXPECT_EQ(once.exitCode, 0) << once.out;
    EXPECT_EQ(Count(once.out, "ERROR;qxgame;Log=trw;UpdateFinish;cannot flush \""), 1u) << once.out;
    EXPECT_NE(once.out.find(kUpdated), std::string::npos) << once.out;
    for (const std::string& name : StoredBundleNames())
        EXPECT_TRUE(ReadFile(Stored(name)) == PublishedPlain(name)) << name;
    EXPECT_EQ(ReadFile(Stored("AssetBundles")), ReadFile(Published("AssetBundles")));
    EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.1");
}

TEST_F(StoredBundlesTest, EachStoredBundleIsOnDiskBeforeItHasItsNameAndEveryFolderOnItsWayBeforeTheCommit) {
    const std::string trace = dir_ / "trace.log";
    const char* asan = std::getenv("ASAN_OPTIONS");
    auto run = Play(30, {std::string("LD_PRELOAD=") + ZELUA_TRACE_SYNC_PATH, "TRACE_SYNC_LOG=" + trace,
                         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                             "verify_asan_link_order=0"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find(kUpdated), std::string::npos) << run.out;
    std::vector<std::string> lines;
    for (std::string rest = ReadFile(trace); !rest.empty();) {
        const size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }
    // The last line satisfying `match` before `before`; -1 when there is none.
    const auto last = [&](auto match, long before) {
        for (long i = std::min<long>(before, static_cast<long>(lines.size())) - 1; i >= 0; --i)
            if (match(lines[static_cast<size_t>(i)])) return i;
        return -1L;
    };
    const auto renamedTo = [](const std::string& to) {
        return [to](const std::string& l) { return l.starts_with("rename ") && l.ends_with(" " + to); };
    };
    const auto is = [](const std::string& line) { return [line](const std::string& l) { return l == line; }; };
    const long end = static_cast<long>(lines.size());
    const long commit = last(renamedTo(Stored("AssetBundles")), end);
    ASSERT_GE(commit, 0) << "the manifest was never put in place";

    const std::vector<std::string> bundles = StoredBundleNames();
    ASSERT_FALSE(bundles.empty());
    for (const std::string& name : bundles) {
        const std::string stored = Stored(name);
        const long placed = last(renamedTo(stored), end);
        ASSERT_GE(placed, 0) << name << " was never renamed into place";
        ASSERT_LT(placed, commit) << name << " took its name after the commit";
        const std::string& line = lines[static_cast<size_t>(placed)];
        const std::string from = line.substr(7, line.size() - 7 - stored.size() - 1);
        EXPECT_NE(from.find("/ABTmp/"), std::string::npos) << name << " came from " << from;
        EXPECT_GE(last(is("fsync " + from), placed), 0) << name << ": its data was not flushed before the rename";
        // Each new entry on the way down from the writable folder reaches the disk before the commit:
        // the bundle's own in its folder, and each folder's in its parent.
        long event = placed;
        for (fs::path child = stored; child != fs::path(persistent_); child = child.parent_path()) {
            const std::string folder = child.parent_path().string();
            EXPECT_GE(last(is("fsync " + folder), commit), event + 1)
                << name << ": " << folder << " was not flushed after " << child.string() << " appeared in it";
            event = last(is("mkdir " + folder), commit);
            if (event < 0) break;  // there before this run
        }
    }
}

TEST_F(StoredBundlesTest, AStartReadsTheStoredManifestAndPathMapOnce) {
    auto first = Play();
    ASSERT_NE(first.out.find(kUpdated), std::string::npos) << first.out;
    auto warm = Play();  // the record of checked files is there now
    ASSERT_NE(warm.out.find("--mbe:needUpdateGame:False"), std::string::npos) << warm.out;

    const std::string trace = dir_ / "trace.log";
    const char* asan = std::getenv("ASAN_OPTIONS");
    auto run = Play(30, {std::string("LD_PRELOAD=") + ZELUA_TRACE_SYNC_PATH, "TRACE_SYNC_LOG=" + trace,
                         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                             "verify_asan_link_order=0"});
    ASSERT_NE(run.out.find(kUpdated), std::string::npos) << run.out;
    const std::string opens = ReadFile(trace);
    for (const char* name : {"AssetBundles", "assetsmap_bytes.assetbundle"})
        EXPECT_EQ(Count(opens, "open " + Stored(name) + "\n"), 1u) << name << "\n" << opens;
}

}  // namespace
