/*
 * Runs the start-up steps of GameLaunch on staged builds and checks the log, the channel state and
 * the version copies in the persistent directory. Some tests run the whole scene through Launch;
 * the version tests disable a GameLaunch of their own and await a single step in a coroutine.
 * Every test stages a build before it runs a step, and those about damaged packaged files
 * overwrite or remove them after staging, so that the packer still works from valid input.
 */
#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

#include "LaunchFixture.h"

using zelua::launch::GameLaunch;

namespace {

using zelua_test::LaunchTest;
using zelua_test::ReadFile;
using zelua_test::WriteFile;
using zelua::lua::ZeluaManager;
namespace fs = std::filesystem;
using NSGameConfig::GameConfig;

TEST_F(LaunchTest, HotUpdateOffRunsEveryStepAndStartsTheGame) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    Launch();
    std::vector<std::string> expected = {"LoggerHelper", "InitChannel", "InitAppVersion", "InitResVersion",
                                         "AssetBundleManager;Initialize", "Startup",
                                         "LoadAssetBundleAsync;luaAssetbundleName",
                                         "LoadAssetBundleAsync;configAssetbundleName", "OnInit"};
    // Compares the whole list, so a step that is missing, repeated or out of order fails, and so
    // does a hotfix or update mark on this channel.
    EXPECT_EQ(Tags(), expected);
    EXPECT_TRUE(log_->Contains("trw;StartGame;3"));
    EXPECT_TRUE(LuaTrue("WasStarted"));
    EXPECT_TRUE(ZeluaManager::Instance()->HasGameStart());
    // First start: both copies written from the packaged files.
    EXPECT_EQ(CopyOf("app_version.bytes"), "1.0.0");
    EXPECT_EQ(CopyOf("res_version.bytes"), "1.0.0");
    EXPECT_EQ(GameChannel::ChannelManager::instance()->channelName(), "CloseHotUpdate");
    // The script and configuration bundles stay resident.
    auto* mgr = AssetBundles::AssetBundleManager::Instance();
    EXPECT_TRUE(mgr->IsAssetBundleResident(ZeluaManager::Instance()->AssetbundleName()));
    EXPECT_TRUE(mgr->IsAssetBundleResident(ZeluaManager::Instance()->ConfigAssetbundleName()));
}

// Writes cut short by a kill leave "<file>.tmp-<pid>-<n>" files; each start removes those of writers that
// are gone, and only those.
TEST_F(LaunchTest, EachStartRemovesTheTemporaryFilesOfWritersThatAreGone) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    // Makes a process id that belongs to nobody. The child leaves with _exit so that it neither
    // runs the parent's exit handlers nor flushes its copied output buffers, and waitpid reaps it,
    // since an unreaped child would keep its id in use.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string abandoned = persistentDir_ + "/AssetBundles/res_version.bytes.tmp-" + std::to_string(dead) + "-0";
    // This process is alive throughout the launch, so a file with its id counts as a write still
    // under way.
    const std::string underWay = persistentDir_ + "/AssetBundles/app_version.bytes.tmp-" + std::to_string(getpid()) + "-7";
    WriteFile(abandoned, "1.0.");
    WriteFile(underWay, "1.0.");
    Launch();
    EXPECT_TRUE(log_->Contains("trw;StartGame;3"));
    EXPECT_FALSE(fs::exists(abandoned)) << "the abandoned write was not removed at start";
    EXPECT_TRUE(fs::exists(underWay)) << "a write of a running process was removed";
    EXPECT_EQ(log_->Count("removed 1 temporary files of unfinished writes"), 1);
}

TEST_F(LaunchTest, ApplicationUpgradesClearTheWritableBundlesOnlyForAMinorOrMajorStep) {
    struct Case {
        std::string stored, packaged;
        bool cleared;
    };
    // From 1.2.9 to 1.3.0 the minor number grows and the old bundles go; from 1.2.3 to 1.2.4 only
    // the last number does and they stay. The text 1.2.a cannot be compared, so nothing is cleared
    // although the packaged version has a higher minor number.
    std::vector<Case> cases = {{"1.2.9", "1.3.0", true}, {"1.2.3", "1.2.4", false}, {"1.2.a", "1.3.0", false}};
    for (auto& c : cases) {
        WriteFile(persistentDir_ + "/AssetBundles/app_version.bytes", c.stored);
        WriteFile(persistentDir_ + "/AssetBundles/old.assetbundle", "old");
        // What an earlier wipe killed half-way left: removed whatever the versions say.
        WriteFile(persistentDir_ + "/AssetBundles.discarded/ui/left.assetbundle", "left");
        Stage("CloseHotUpdate", c.packaged, "1.0.0");
        auto* launch = vanto::GameObject::Create("L")->AddComponent<GameLaunch>();
        launch->set_enabled(false);  // no full launch: only the step under test runs
        bool done = false;
        // The coroutine reaches its captures through the lambda object, so run is a named variable
        // that outlives the wait below; a temporary would be gone at the first resume.
        auto run = [&]() -> vanto::Routine {
            co_await launch->InitAppVersion();
            done = true;
        };
        launch->StartCoroutine(run());
        ASSERT_TRUE(FramesUntil([&] { return done; }, 5)) << LogText();
        EXPECT_EQ(fs::exists(persistentDir_ + "/AssetBundles/old.assetbundle"), !c.cleared) << c.stored;
        EXPECT_FALSE(fs::exists(persistentDir_ + "/AssetBundles.discarded")) << c.stored;
        EXPECT_EQ(CopyOf("app_version.bytes"), c.packaged);
        EXPECT_EQ(GameChannel::ChannelManager::instance()->appVersion(), c.packaged);
        // The copy as it was read, and for one that is no version the comparison's error, once.
        EXPECT_EQ(log_->Count("trw;streamingAppVersion = " + c.packaged + ", persistentAppVersion = " + c.stored), 1)
            << LogText();
        EXPECT_EQ(log_->Count("ERROR;qxgame;Log=parse version error. clientversion: " + c.stored + " serverversion: " +
                              c.packaged + "\n"),
                  c.stored == "1.2.a" ? 1 : 0)
            << LogText();
        vanto::Object::DestroyImmediate(launch->gameObject());
    }
    // Comes from the last case: its unreadable 1.2.a was set aside under this name before the
    // packaged version took its place.
    EXPECT_TRUE(fs::is_regular_file(persistentDir_ + "/AssetBundles/app_version.bytes.corrupt"));
}

TEST_F(LaunchTest, ResourceVersionKeepsANewerCopy) {
    struct Case {
        std::string stored, packaged, used;
    };
    // A stored 1.0.9 beats the packaged 1.0.5, and a stored 1.0.3 gives way to it. The empty text
    // stands for no stored file, so the copy left by the case before is removed first.
    std::vector<Case> cases = {{"1.0.9", "1.0.5", "1.0.9"}, {"1.0.3", "1.0.5", "1.0.5"}, {"", "1.0.5", "1.0.5"}};
    for (auto& c : cases) {
        if (c.stored.empty())
            fs::remove(persistentDir_ + "/AssetBundles/res_version.bytes");
        else
            WriteFile(persistentDir_ + "/AssetBundles/res_version.bytes", c.stored);
        Stage("CloseHotUpdate", "1.0.0", c.packaged);
        auto* launch = vanto::GameObject::Create("L")->AddComponent<GameLaunch>();
        launch->set_enabled(false);  // no full launch: only the step under test runs
        bool done = false;
        auto run = [&]() -> vanto::Routine {
            co_await launch->InitResVersion();
            done = true;
        };
        launch->StartCoroutine(run());
        ASSERT_TRUE(FramesUntil([&] { return done; }));
        EXPECT_EQ(GameChannel::ChannelManager::instance()->resVersion(), c.used) << c.stored;
        // The copy on disk must match the version in use, whichever side won, as the next start
        // compares against it.
        EXPECT_EQ(CopyOf("res_version.bytes"), c.used);
        vanto::Object::DestroyImmediate(launch->gameObject());
    }
}

// A version text that does not read is older than any other: a stored one is set aside, a packaged one
// gives way to a stored version and is logged as an error.
TEST_F(LaunchTest, ResourceVersionsThatDoNotReadCountAsOlderThanAnyOther) {
    struct Case {
        std::string stored, packaged, used;
        bool storedSetAside, packagedLogged;
    };
    // The first two stored texts do not read, one for its letters and one for a byte that is never
    // valid in UTF-8, so 1.0.5 wins. In the third the stored 1.0.3 beats the packaged abc. In the
    // last there is nothing else to use, so abc is taken and copied as it is, with the error
    // logged.
    const std::vector<Case> cases = {{"abc", "1.0.5", "1.0.5", true, false},
                                     {"1.0.\xff", "1.0.5", "1.0.5", true, false},
                                     {"1.0.3", "abc", "1.0.3", false, true},
                                     {"", "abc", "abc", false, true}};
    const std::string copy = persistentDir_ + "/AssetBundles/res_version.bytes";
    for (const Case& c : cases) {
        // Removing a file that is not there only returns false, so the first pass needs no check.
        fs::remove(copy);
        fs::remove(copy + ".corrupt");
        if (!c.stored.empty()) WriteFile(copy, c.stored);
        Stage("CloseHotUpdate", "1.0.0", "1.0.5");
        // Staged with a valid version first; only the finished file gets the text of the case.
        WriteFile(streamingDir_ + "/AssetBundles/res_version.bytes", c.packaged);
        // The lines counted below are the same from case to case, so each pass needs an empty log.
        log_->Clear();
        auto* launch = vanto::GameObject::Create("L")->AddComponent<GameLaunch>();
        launch->set_enabled(false);
        bool done = false;
        auto run = [&]() -> vanto::Routine {
            co_await launch->InitResVersion();
            done = true;
        };
        launch->StartCoroutine(run());
        ASSERT_TRUE(FramesUntil([&] { return done; }));
        EXPECT_EQ(GameChannel::ChannelManager::instance()->resVersion(), c.used) << c.stored << " / " << c.packaged;
        EXPECT_EQ(CopyOf("res_version.bytes"), c.used);
        EXPECT_EQ(fs::exists(copy + ".corrupt"), c.storedSetAside) << c.stored;
        if (c.storedSetAside) EXPECT_EQ(ReadFile(copy + ".corrupt"), c.stored);
        EXPECT_EQ(log_->Count("trw;GameLaunch;stored file " + copy + " does not open", vanto::LogType::Error),
                  c.storedSetAside ? 1 : 0);
        EXPECT_EQ(log_->Count("the packaged resource version \"abc\" is not a version", vanto::LogType::Error),
                  c.packagedLogged ? 1 : 0);
        vanto::Object::DestroyImmediate(launch->gameObject());
    }
}

TEST_F(LaunchTest, StoredChangeChannelFlagSwitchesToThePartner) {
    Stage("OnlineVomu", "1.0.0", "1.0.0");
    // The keys carry the name of the staged channel. The launch reads the stored 1 as true and the
    // 2 as false.
    App::Crypto::CryptoPrefs::SetString("OnlineVomu_QX_ChangeChannelKey", "1");
    App::Crypto::CryptoPrefs::SetString("OnlineVomu_QX_MustUpdateKey", "2");
    Launch();
    EXPECT_TRUE(GameConfig::bChangeChannel());
    EXPECT_FALSE(GameConfig::bMustUpdate());
    EXPECT_EQ(GameChannel::ChannelManager::instance()->channelName(), "OnlineVomuAdvance");
    // The key keeps the first channel's name after the switch to the partner; under the partner's
    // name the stored flag would not be found.
    EXPECT_EQ(GameConfig::sChangeChannelLocalKey(), "OnlineVomu_QX_ChangeChannelKey");
    EXPECT_TRUE(log_->Contains("----mbe:开始设置变化后的频道"));
    // Hot update on: the hotfix runs, the prefab steps follow, and the updater takes over.
    EXPECT_TRUE(LuaTrue("WasHotfixed"));
    auto tags = Tags();
    // The launch's own lines in order (the updater's component writes its own in between).
    auto hotfix = std::find(tags.begin(), tags.end(), "ZeluaManager;StartHotfix");
    // Each search starts where the last one ended. A missing or misplaced mark leaves an empty or
    // exhausted range, and check then equals the end, so one assertion covers all three marks and
    // their order.
    auto prefab = std::find(hotfix, tags.end(), "InitPrefab");
    auto check = std::find(prefab, tags.end(), "StartCheckUpdate");
    EXPECT_NE(check, tags.end()) << LogText();
    auto* launch = vanto::GameObject::Find("GameLaunch")->GetComponent<GameLaunch>();
    EXPECT_TRUE(launch->m_AssetbundleUpdater);
    EXPECT_NE(vanto::GameObject::Find("UIRoot/LuanchLayer/Launch"), nullptr);
    // The dialog object is handed to the notice dialog, which keeps it hidden until a prompt shows.
    auto* layer = vanto::GameObject::Find("UIRoot/LuanchLayer");
    ASSERT_NE(layer, nullptr);
    auto* dialog = layer->transform()->Find("NoticeTip");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // The updater has control at this point, so the game itself must not have started.
    EXPECT_FALSE(ZeluaManager::Instance()->HasGameStart());
}

TEST_F(LaunchTest, ABadOrMissingChannelFileEndsTheLaunchAtThatStep) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    WriteFile(streamingDir_ + "/AssetBundles/channel_name.bytes", "NoSuchChannel");
    Launch();
    // The channel step fails before it logs its own mark, so the mark of the step before it is the
    // only one. That one mark also lets Launch stop waiting once the exception is logged.
    EXPECT_EQ(Tags(), std::vector<std::string>{"LoggerHelper"});
    EXPECT_EQ(log_->Count("NoSuchChannel", vanto::LogType::Exception), 1);
    // The version steps come after the channel step, so no copy may have been written.
    EXPECT_FALSE(fs::exists(persistentDir_ + "/AssetBundles/app_version.bytes"));
}

TEST_F(LaunchTest, MissingChannelFileEndsTheLaunchToo) {
    Stage("CloseHotUpdate", "1.0.0", "1.0.0");
    // With the file gone the read itself fails, whereas an unknown name is read and then refused;
    // both must stop at the same step.
    fs::remove(streamingDir_ + "/AssetBundles/channel_name.bytes");
    Launch();
    EXPECT_EQ(Tags(), std::vector<std::string>{"LoggerHelper"});
    EXPECT_EQ(log_->Count("channel_name.bytes could not be read", vanto::LogType::Exception), 1) << LogText();
}

}  // namespace
