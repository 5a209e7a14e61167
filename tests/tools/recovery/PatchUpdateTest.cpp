// Updates that travel as patches, through the real programs: 1.0.0 is packaged and published, 1.0.1
// published over it, and the player updates with patches; the same update from a server without
// history is the reference it must match byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "pack/Compress.h"
#include "pack/Files.h"
#include "pack/History.h"
#include "pack/Pack.h"
#include "serve/Serve.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/Text.h"
#include "support/ToolPaths.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/update/UpdateLists.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

// Runs the same update against two loopback servers and compares what the player ends up storing.
// One server has 1.0.0 in its history when 1.0.1 is published, so its index lists patches; the
// other receives 1.0.1 alone and serves whole bundles. SetUp builds the releases, stages a
// packaged 1.0.0 for both players and publishes; the tests then damage one side, play, and read
// the log and the stored files. The log callback of each server adds up the bytes it sent, which
// is how the saving is measured.
constexpr const char* kChannel = "OnlineVomu";

// A data table of text lines; `edit` rewrites every hundredth line from `from` on.
std::string Table(int edit, int from = 0) {
    // The fixed seed gives the same rows on each call. The edit suffix draws nothing from the
    // generator, so an unedited row reads the same in every release and the patches stay small.
    std::mt19937 rng(7);
    const char* words[] = {"sword", "shield", "potion", "gold", "dragon", "forest", "castle", "arrow", "quest"};
    std::string t;
    for (int i = 0; i < 6000; ++i) {
        t += std::to_string(i) + ",";
        for (int w = 0; w < 8; ++w) t += std::string(words[rng() % 9]) + (w < 7 ? " " : "");
        t += "," + std::to_string(rng() % 10000);
        // Table(1) marks rows 0, 100 ... 5900, 60 in all. Table(2, 3000) marks the 30 rows from
        // 3000 on, and rows 0 to 2900 go back to their unedited text, so 1.0.2 differs from 1.0.1
        // in both halves.
        if (edit > 0 && i >= from && i % 100 == 0) t += ",edited " + std::to_string(edit);
        t += "\n";
    }
    return t;
}

// The server's log callback keeps a pointer to its Site, so a Site has to stay where it is while
// the server runs. The mutex also makes it uncopyable, which is why the loops below go over
// pointers.
struct Site {
    std::unique_ptr<zelua::serve::Server> server;
    std::mutex mutex;
    std::uint64_t bundleBytes = 0;  // of bundles and patches sent
    std::string host;
};

class PatchUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto* site : {&patched_, &plain_}) {
            const std::string root = Root(*site);
            fs::create_directories(root);
            site->server = std::make_unique<zelua::serve::Server>(zelua::serve::ServeOptions{
                root, 0, {}, [site](const std::string& line) {
                    // "GET /path 200 1234"
                    if (line.find(".assetbundle") == std::string::npos && line.find(".patch") == std::string::npos)
                        return;
                    // Guards the sum against log lines that arrive from overlapping requests.
                    std::lock_guard lock(site->mutex);
                    // The size is the text after the last space: "GET /path 200 1234" adds 1234.
                    site->bundleBytes += std::stoull(line.substr(line.rfind(' ') + 1));
                }});
            site->server->Start();
            // The port is asked of the server after Start, and Stage and Publish below write this
            // host into their output, so the servers must be running before either is called.
            site->host = "127.0.0.1:" + std::to_string(site->server->port());
        }
        fs::copy(kSamples + "/game/AssetsPackage", dir_ / "package", fs::copy_options::recursive);
        // The logged version is what the tests search for, and quitting two frames later lets a
        // successful Play end well before its time-out.
        WriteFile(dir_ / "package/Lua/App/GameMain.lua",
                  "GameMain = GameMain or {}\nfunction GameMain.Start()\n"
                  "  local channel = GameChannel.ChannelManager.instance\n"
                  "  Game.Log('GameMain.Start: resources ' .. channel.resVersion)\n"
                  "  Game.quitAtFrame = VantoEngine.Time.frameCount + 2\nend\n");
        Release(0, "1.0.0");
        // Both installs come from the same 1.0.0 build and differ in their host, so any difference
        // in the stored result comes from the way of updating.
        zelua::pack::Stage({dir_ / "build-1.0.0", Streaming(patched_), kChannel, "1.0.0", "1.0.0", {}, {}, kSettings,
                            patched_.host});
        zelua::pack::Stage({dir_ / "build-1.0.0", Streaming(plain_), kChannel, "1.0.0", "1.0.0", {}, {}, kSettings,
                            plain_.host});
        // 1.0.0 has to be published here before 1.0.1, since the patches are made from the history
        // it leaves. plain_ skips this step and so has nothing to patch from.
        Publish(patched_, "1.0.0");
        Release(1, "1.0.1");
        Publish(patched_, "1.0.1");
        Publish(plain_, "1.0.1");
    }
    void TearDown() override {
        // The server is the first member of Site and is destroyed after the mutex and the counter,
        // which its callback uses; it must be stopped while they still exist.
        for (auto* site : {&patched_, &plain_}) site->server->Stop();
    }

    // The package of release `edit` built into build-<version>.
    void Release(int edit, const std::string& version) {
        WriteFile(dir_ / "package/Tables/Items.txt", Table(edit, edit > 1 ? 3000 : 0));
        zelua::pack::Build({dir_ / "package", dir_ / ("build-" + version), kChannel, kSamples + "/game/rules.json",
                            kSettings});
    }
    void Publish(Site& site, const std::string& version) {
        zelua::pack::PublishOptions p{dir_ / ("build-" + version), Root(site), kChannel, "1.0.0", version,
                                      "http://" + site.host + "/"};
        p.settingsFile = kSettings;  // the scrambling key, for the history's plain bundles
        const auto published = zelua::pack::Publish(p);
        // noPatches holds a reason when it is set, and that reason is printed. A failed ASSERT
        // leaves this helper but not its caller, which runs on.
        ASSERT_FALSE(published.noPatches) << *published.noPatches;
    }
    // Tells the sites apart by address, so it must be given the fixture's own member.
    std::string Root(const Site& site) const { return dir_ / (&site == &patched_ ? "root-patched" : "root-plain"); }
    std::string Streaming(const Site& site) const { return Root(site) + "-streaming"; }
    std::string Persistent(const Site& site) const { return Root(site) + "-persistent"; }
    std::string Stored(const Site& site, const std::string& name) const {
        return Persistent(site) + "/AssetBundles/" + name;
    }

    // The persistent folder is kept between calls: a second Play of the same site starts from what
    // the first one stored.
    zelua_test::ProcessResult Play(const Site& site) {
        return RunProcess(kPlayer,
                          {"--streaming-assets", Streaming(site), "--persistent-data", Persistent(site), "--auto-click",
                           "0", "--fps", "120", "--timeout", "30"},
                          60);
    }
    // Names every bundle of the build, including those an update had no need to store, so callers
    // check that the file exists before comparing.
    std::vector<std::string> Bundles(const std::string& version) const {
        return zelua::pack::ReadManifest(dir_ / ("build-" + version + "/AssetBundles"))->GetAllAssetBundles();
    }

    zelua_test::TempDir dir_;
    Site patched_, plain_;
};

TEST_F(PatchUpdateTest, APackagedInstallUpdatesWithPatchesToTheBytesOfAFullUpdate) {
    // The index maps a bundle's name to a list of patches. If it were empty, the update could pass
    // without a single patch, hence the assertion.
    const auto index = nlohmann::json::parse(ReadFile(Root(patched_) + "/AssetBundles/" + zelua::pack::kPatchIndexName));
    ASSERT_FALSE(index.empty()) << index.dump();

    auto full = Play(plain_);
    ASSERT_EQ(full.exitCode, 0) << full.out;
    ASSERT_NE(full.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << full.out;
    EXPECT_EQ(full.out.find("CheckGameUpdate;patches"), std::string::npos) << full.out;

    auto run = Play(patched_);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("trw;CheckGameUpdate;patches;"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("patch not used"), std::string::npos) << run.out;
    EXPECT_GE(Count(run.out, ".patch"), index.size()) << run.out;
    // The size prompt counts what travels: the patches.
    std::uint64_t patchKb = 0;
    // Each patch is rounded up to whole KB before adding: 1 byte and 1025 bytes make 1 + 2 = 3 KB,
    // where rounding their sum would give 2.
    for (const auto& [name, list] : index.items()) patchKb += (list[0]["size"].get<std::uint64_t>() + 1023) / 1024;
    EXPECT_NE(run.out.find("发现新资源 " + zelua::update::KBSizeToString(static_cast<int>(patchKb)) + "，"),
              std::string::npos)
        << run.out;
    // What the full update stored decides which bundles are compared. EXPECT_TRUE on == keeps a
    // mismatch from printing binary contents.
    for (const std::string& name : Bundles("1.0.1"))
        if (fs::exists(Stored(plain_, name)))
            EXPECT_TRUE(ReadFile(Stored(patched_, name)) == ReadFile(Stored(plain_, name))) << name;
    EXPECT_EQ(ReadFile(Stored(patched_, "AssetBundles")), ReadFile(Stored(plain_, "AssetBundles")));
    // Patches must cost less than a quarter: 100 KB of them needs more than 400 KB of whole
    // bundles. Taken after one run of each site, before the next Play can add to the sum.
    EXPECT_LT(patched_.bundleBytes * 4, plain_.bundleBytes)
        << "patched " << patched_.bundleBytes << " bytes, whole " << plain_.bundleBytes;

    auto again = Play(patched_);
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_NE(again.out.find("--mbe:needUpdateGame:False"), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("Finish downloading file"), std::string::npos) << again.out;
}

TEST_F(PatchUpdateTest, ADamagedStoredBaseFallsBackToTheWholeBundle) {
    // This run stores the 1.0.1 bundles that the 1.0.2 patches start from.
    ASSERT_EQ(Play(patched_).exitCode, 0);
    // 1.0.2 patches from the stored 1.0.1 bundles; one of them is damaged in place (same size).
    Release(2, "1.0.2");
    Publish(patched_, "1.0.2");
    const auto index = nlohmann::json::parse(ReadFile(Root(patched_) + "/AssetBundles/" + zelua::pack::kPatchIndexName));
    std::string damaged;
    // Takes the first indexed bundle that is also stored; one still read from the package would
    // leave no file here to damage.
    for (const auto& [name, list] : index.items())
        if (fs::exists(Stored(patched_, name)) && damaged.empty()) damaged = name;
    ASSERT_FALSE(damaged.empty()) << index.dump();
    {
        // Opening for both in and out keeps the contents, where out alone would empty the file.
        // The block closes the stream, so the byte is on file before the player starts.
        std::fstream f(Stored(patched_, damaged), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(Stored(patched_, damaged)) / 2));
        f.put('\x5a');
    }

    auto run = Play(patched_);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.2"), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "\nERROR;qxgame;Log=trw;CheckGameUpdate;patch not used;" + damaged + ";"), 1u) << run.out;
    EXPECT_NE(run.out.find("no intact base"), std::string::npos) << run.out;
    // Every stored bundle is the publisher's plain bundle, the damaged one fetched whole.
    const std::uint8_t key = zelua::config::BuildSettings::LoadFile(kSettings)->CipherKeyByte();
    // 1.0.2 was published to patched_ alone, so there is no full update to compare with; the build
    // itself is the reference.
    const auto manifest = zelua::pack::ReadManifest(dir_ / "build-1.0.2/AssetBundles");
    for (const std::string& name : manifest->GetAllAssetBundles())
        if (fs::exists(Stored(patched_, name)))
            EXPECT_TRUE(zelua::pack::ReadBytes(Stored(patched_, name)) ==
                        zelua::pack::ReadPlainBundle(fs::path(dir_ / "build-1.0.2") / name, key))
                << name;
    auto again = Play(patched_);
    EXPECT_NE(again.out.find("--mbe:needUpdateGame:False"), std::string::npos) << again.out;
}

TEST_F(PatchUpdateTest, APatchMakingAnotherSizeThanTheIndexGivesIsNotUsed) {
    // A frame that declares more (or less) than the bundle the index names is refused before decoding.
    const std::string file = Root(patched_) + "/AssetBundles/" + zelua::pack::kPatchIndexName;
    auto index = nlohmann::json::parse(ReadFile(file));
    ASSERT_FALSE(index.empty());
    const std::string name = index.begin().key();
    // Every entry of the bundle is changed, so no other patch in its list still matches. The patch
    // files stay as they were, and the index alone disagrees with them.
    for (auto& e : index[name]) e["plainSize"] = e["plainSize"].get<std::uint64_t>() - 1;
    WriteFile(file, index.dump());
    auto run = Play(patched_);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "\nERROR;qxgame;Log=trw;CheckGameUpdate;patch not used;" + name + ";the frame declares "),
              1u)
        << run.out;
    EXPECT_EQ(Count(run.out, "patch not used"), 1u) << run.out;
    auto full = Play(plain_);
    ASSERT_EQ(full.exitCode, 0) << full.out;
    EXPECT_TRUE(ReadFile(Stored(patched_, name)) == ReadFile(Stored(plain_, name))) << name;
}

TEST_F(PatchUpdateTest, APatchTheServerNoLongerHoldsFallsBackToTheWholeBundle) {
    // The index stays, so the player still asks for patches and gets an error for an answer.
    fs::remove_all(Root(patched_) + "/AssetBundles/" + zelua::pack::kPatchFolder);
    auto run = Play(patched_);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("GameMain.Start: resources 1.0.1"), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "\nERROR;qxgame;Log=trw;CheckGameUpdate;patch not used;"), 1u) << run.out;
    const size_t at = run.out.find("patch not used;");
    ASSERT_NE(at, std::string::npos);
    // Looks for the status within the error's own line, as 404 could turn up elsewhere in the
    // output.
    EXPECT_NE(run.out.substr(at, run.out.find('\n', at) - at).find("404"), std::string::npos) << run.out;
    auto full = Play(plain_);
    ASSERT_EQ(full.exitCode, 0) << full.out;
    for (const std::string& name : Bundles("1.0.1"))
        if (fs::exists(Stored(plain_, name)))
            EXPECT_TRUE(ReadFile(Stored(patched_, name)) == ReadFile(Stored(plain_, name))) << name;
}

}  // namespace
