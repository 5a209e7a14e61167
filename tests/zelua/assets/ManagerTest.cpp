// The bundle manager over bundles built by zelua-pack: round trips, the request queue, loaders and caches.
#include <gtest/gtest.h>

#include <filesystem>

#include "AssetsFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/assets/Manifest.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/URLSetting.h"
#include "zelua/crypto/AESTool.h"

namespace zelua_test {
namespace {

using namespace AssetBundles;
using zelua::crypto::AESTool;
namespace fs = std::filesystem;

// Copies the file's text byte for byte into a vector, the form IsPlain is given below; embedded
// zero bytes survive because the string carries its own length.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::string s = ReadFile(path);
    return {s.begin(), s.end()};
}

// For each channel, stages a fresh build, then compares what the manager serves with what the
// packer reported and with the source files. Names, scrambling on disk and asset contents are
// checked separately, so a failure shows which stage broke.
TEST_F(AssetsTest, PackedTreeLoadsBackAssetByAssetInEveryChannelKind) {
    struct Case {
        const char* channel;
        bool scrambled, hashed, suffixed;
    };
    // The rows cover plain content with hash-suffixed names, scrambled content with neither name
    // change, and scrambled content under hashed names.
    for (const Case& c : {Case{"OnlineWeChatVomu", false, false, true},
                          Case{"OnlineVomu", true, false, false}, Case{"OnlineEnglish", true, true, false}}) {
        SCOPED_TRACE(c.channel);
        // The test framework has already run SetUp once and will run TearDown after the body, so
        // tearing down first keeps the calls paired and gives every channel a fresh runtime.
        TearDown();
        SetUp();
        StageFixture(c.channel);
        EXPECT_EQ(built_.scrambled, c.scrambled);
        EXPECT_EQ(built_.hashedNames, c.hashed);
        EXPECT_EQ(built_.hashSuffixes, c.suffixed);
        ASSERT_TRUE(InitializeManager());
        // The manifest also counts the asset map's bundle, which the loop below skips.
        EXPECT_EQ(mgr()->curManifest()->Length(), static_cast<int>(built_.bundles.size()));
        for (const auto& b : built_.bundles) {
            if (b.logicalName == "assetsmap_bytes.assetbundle") continue;
            SCOPED_TRACE(b.storedName);
            // Callers keep using logical names; the manager translates them to the names on disk,
            // which is why the load below passes the logical one.
            EXPECT_EQ(mgr()->GetCurrentAssetBundleName(b.logicalName), b.storedName);
            const auto onDisk = FileBytes(streamingDir_ + "/AssetBundles/" + b.storedName);
            EXPECT_EQ(AESTool::IsPlain(onDisk), !c.scrambled);
            auto loader = mgr()->LoadAssetBundleAsync(b.logicalName);
            ASSERT_TRUE(Until([&] { return loader->IsDone(); }));
            ASSERT_NE(loader->assetbundle, nullptr);
            for (const auto& path : b.assets) {
                auto asset = mgr()->GetAssetCache(path);
                ASSERT_NE(asset, nullptr) << path;
                if (auto text = std::dynamic_pointer_cast<vanto::TextAsset>(asset)) {
                    // Packed Lua paths carry an extra six-character ending that the source files
                    // lack: Lua/App/GameMain.lua.bytes is compared with Lua/App/GameMain.lua.
                    // Other text assets keep their path.
                    std::string source =
                        path.ends_with(".lua.bytes") ? path.substr(0, path.size() - 6) : path;
                    EXPECT_EQ(text->text(), ReadFile(fixtureDir_ + "/AssetsPackage/" + source)) << path;
                } else {
                    // Whatever is not text has to be a game object template, so a fixture asset of
                    // a third type would fail here.
                    EXPECT_NE(std::dynamic_pointer_cast<vanto::GameObjectTemplate>(asset), nullptr) << path;
                }
            }
            loader->Dispose();
        }
        // The map answers with the logical bundle name in all three channels, even where the file
        // on disk is called something else.
        std::optional<std::string> bundle, asset;
        EXPECT_TRUE(mgr()->MapAssetPath("Lua/App/GameMain.lua.bytes", bundle, asset));
        EXPECT_EQ(bundle, "lua.assetbundle");
    }
}

// Starts overlapping loads before any frame runs, then checks on each step that every loader
// finishes exactly when the bundles it needs are loaded.
TEST_F(AssetsTest, LoadersShareRequestsAndFinishInTheFrameOfTheirLastRequest) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    // The main bundle depends on the common one, so the first call queues both. The second and
    // third calls find their requests already queued and add none.
    auto a = mgr()->LoadAssetBundleAsync("ui/main.assetbundle");
    auto b = mgr()->LoadAssetBundleAsync("ui/main.assetbundle");
    auto c = mgr()->LoadAssetBundleAsync("ui/common.assetbundle");
    // The dependency first, then the bundle; nothing twice.
    ASSERT_EQ(mgr()->webRequesterQueue.size(), 2u);
    EXPECT_EQ(mgr()->webRequesterQueue[0]->assetbundleName(), "ui/common.assetbundle");
    EXPECT_EQ(mgr()->webRequesterQueue[1]->assetbundleName(), "ui/main.assetbundle");
    auto main = std::static_pointer_cast<AssetBundleAsyncLoader>(a);
    // The count covers the bundle itself and its one dependency, both still pending.
    EXPECT_EQ(main->waitingCount(), 2);
    // The asset's bundle is still on its way, so this loader takes a bundle loader of its own, the
    // fourth handed out in this test.
    auto assetLoader = mgr()->LoadAssetAsync("UI/Main/Main.prefab");
    ASSERT_NE(assetLoader, nullptr);
    EXPECT_FALSE(assetLoader->IsDone());
    // The comparisons run inside the polled condition, so a loader that finishes one frame early
    // or late fails the test even though the wait itself would still succeed.
    ASSERT_TRUE(Until([&] {
        const bool common = mgr()->IsAssetBundleLoaded("ui/common.assetbundle");
        const bool both = common && mgr()->IsAssetBundleLoaded("ui/main.assetbundle");
        EXPECT_EQ(c->IsDone(), common);
        EXPECT_EQ(a->IsDone(), both);
        EXPECT_EQ(b->IsDone(), both);
        EXPECT_EQ(assetLoader->IsDone(), both);
        return both;
    }));
    EXPECT_EQ(a->assetbundle, b->assetbundle);
    EXPECT_NE(assetLoader->asset, nullptr);
    // The asset loader disposed its bundle loader: the next Get hands out that very object.
    EXPECT_EQ(AssetBundleAsyncLoader::PoolCount(), 1u);
    // The first three loaders took sequences 1 to 3 and the asset loader's inner one took 4, so
    // seeing 4 again proves reuse; a newly made loader would have another number.
    auto recycled = AssetBundleAsyncLoader::Get();
    EXPECT_EQ(recycled->Sequence(), 4);
    // Everything cached: no request, done at the first step.
    recycled->Dispose();
    auto cached = mgr()->LoadAssetBundleAsync("ui/main.assetbundle");
    EXPECT_TRUE(mgr()->webRequesterQueue.empty());
    EXPECT_FALSE(cached->IsDone());
    Frames(1);
    EXPECT_TRUE(cached->IsDone());
    EXPECT_EQ(cached->assetbundle, a->assetbundle);
    for (auto& l : {a, b, c, cached}) l->Dispose();
    assetLoader->Dispose();
    EXPECT_EQ(AssetBundleAsyncLoader::Get()->Sequence(), 1);  // oldest in the pool first
    EXPECT_FALSE(mgr()->IsProsessRunning());
}

// Covers the ways an asset request can be answered without queueing anything: an unmapped path, a
// bundle already loaded, and an asset already cached.
TEST_F(AssetsTest, AssetLoaderShortcutsAndUnmappedPaths) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    EXPECT_EQ(mgr()->LoadAssetAsync("No/Such.txt"), nullptr);
    EXPECT_TRUE(log_->Contains("ERROR:找不到资源 :assetPath=No/Such.txt"));
    auto bundle = mgr()->LoadAssetBundleAsync("config.assetbundle", {}, true);  // header only
    ASSERT_TRUE(Until([&] { return bundle->IsDone(); }));
    // Unlike an ordinary load, this one does not preload assets. The empty asset cache is what
    // lets the two shortcuts below be told apart.
    EXPECT_FALSE(mgr()->IsAssetLoaded("Config/Language.json"));
    // A cached bundle: done at once, and the asset cache is not filled.
    auto fromBundle = mgr()->LoadAssetAsync("Config/Language.json");
    EXPECT_TRUE(fromBundle->IsDone());
    EXPECT_NE(fromBundle->asset, nullptr);
    EXPECT_FALSE(mgr()->IsAssetLoaded("Config/Language.json"));
    // A live cache entry: done at once with the cached object.
    auto held = mgr()->GetAssetCache("Config/Language.json");
    // The held pointer must outlive this call: the cache keeps only a weak reference, and a dead
    // entry would not give back the same object.
    auto fromCache = mgr()->LoadAssetAsync("Config/Language.json");
    EXPECT_TRUE(fromCache->IsDone());
    EXPECT_EQ(fromCache->asset, held);
    EXPECT_TRUE(mgr()->webRequesterQueue.empty());
}

// Follows one cache entry from missing to live, dead, read again and removed, using the bundle's
// count of bytes read to tell a hit from a fresh read.
TEST_F(AssetsTest, AssetCacheLivenessCycle) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    const std::string path = "Config/Language.json";
    // The getter does not load bundles on demand: with the bundle absent it returns null and logs
    // the bundle's name.
    EXPECT_EQ(mgr()->GetAssetCache(path), nullptr);
    EXPECT_TRUE(log_->Contains("asset bundle not loaded??ab name>config.assetbundle"));
    // Loaded without preloading, so the first asset request below has to read from the bundle and
    // move the counter.
    auto loader = mgr()->LoadAssetBundleAsync("config.assetbundle", {}, true);
    ASSERT_TRUE(Until([&] { return loader->IsDone(); }));
    auto bundle = loader->assetbundle;
    const uint64_t readBefore = bundle->bytesRead();
    auto first = mgr()->GetAssetCache(path);
    ASSERT_NE(first, nullptr);
    const uint64_t readAfterFirst = bundle->bytesRead();
    EXPECT_GT(readAfterFirst, readBefore);
    EXPECT_EQ(mgr()->GetAssetCache(path), first);
    EXPECT_EQ(bundle->bytesRead(), readAfterFirst);  // a hit reads nothing
    EXPECT_TRUE(mgr()->IsOneAssetUse(path));
    // Unloading is refused while someone holds the asset, and the entry stays.
    EXPECT_FALSE(mgr()->TryUnloadAsset(path));
    const vanto::Object* firstRaw = first.get();
    // Drops the last strong reference. The entry remains but is dead, so the asset still counts as
    // loaded while no longer counting as in use.
    first.reset();
    EXPECT_FALSE(mgr()->IsOneAssetUse(path));
    EXPECT_TRUE(mgr()->IsAssetLoaded(path));
    auto again = mgr()->GetAssetCache(path);
    ASSERT_NE(again, nullptr);
    // A dead entry is not a hit: the asset is read from the bundle again, which raises the
    // counter.
    EXPECT_GT(bundle->bytesRead(), readAfterFirst);
    (void)firstRaw;
    again.reset();
    EXPECT_TRUE(mgr()->TryUnloadAsset(path));
    EXPECT_TRUE(log_->Contains("尝试卸载:" + path + "成功!"));
    EXPECT_FALSE(mgr()->IsAssetLoaded(path));
    loader->Dispose();
}

// Runs the clean-ups from mildest to strictest on a mix of live and dead, Lua and other entries.
// The order matters, since each step relies on what the previous one left behind.
TEST_F(AssetsTest, CleanUpsOfTheAssetCache) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    auto lua = mgr()->LoadAssetBundleAsync("lua.assetbundle");
    auto config = mgr()->LoadAssetBundleAsync("config.assetbundle");
    ASSERT_TRUE(Until([&] { return lua->IsDone() && config->IsDone(); }));
    // Preloading filled the cache with dead entries (nobody holds the assets).
    for (const char* p : {"Lua/App/GameMain.lua.bytes", "Lua/App/Common.lua.bytes", "Config/Language.json"})
        EXPECT_TRUE(mgr()->IsAssetLoaded(p)) << p;
    // Makes one Lua entry live while GameMain stays dead, so the later calls can show whether
    // liveness or the Lua ending decides.
    auto held = mgr()->GetAssetCache("Lua/App/Common.lua.bytes");

    mgr()->ClearUnusedAssetCache();  // keeps .lua.bytes and live ones
    EXPECT_FALSE(mgr()->IsAssetLoaded("Config/Language.json"));
    EXPECT_TRUE(mgr()->IsAssetLoaded("Lua/App/GameMain.lua.bytes"));
    EXPECT_TRUE(log_->Contains("移除了assets:Config/Language.json"));

    // The previous call removed this entry; asking again puts it back, this time live, so its
    // removal next cannot be explained by a dead reference.
    auto liveConfig = mgr()->GetAssetCache("Config/Language.json");
    mgr()->ClearAssetsCacheExcludeLua();  // removes even live non-Lua entries, keeps dead Lua ones
    EXPECT_FALSE(mgr()->IsAssetLoaded("Config/Language.json"));
    EXPECT_TRUE(mgr()->IsAssetLoaded("Lua/App/GameMain.lua.bytes"));

    // Two entries are left, the dead GameMain and the live Common. The first call returns one
    // reference to the pool and the second returns the other, giving poolBefore + 1 and then + 2.
    const size_t poolBefore = WeakReferenceUtility::PoolCount();
    mgr()->ClearAssetsCache(false);  // only dead entries, references back to the pool
    EXPECT_TRUE(log_->Contains("trw;ClearAssetsCache;sFalse"));
    EXPECT_FALSE(mgr()->IsAssetLoaded("Lua/App/GameMain.lua.bytes"));
    EXPECT_TRUE(mgr()->IsAssetLoaded("Lua/App/Common.lua.bytes"));
    EXPECT_EQ(WeakReferenceUtility::PoolCount(), poolBefore + 1);
    mgr()->ClearAssetsCache(true);
    EXPECT_TRUE(mgr()->assetsCaching.empty());
    EXPECT_EQ(WeakReferenceUtility::PoolCount(), poolBefore + 2);
    EXPECT_NE(held, nullptr);  // forgetting never destroys
    EXPECT_FALSE(held->IsDestroyed());
    lua->Dispose();
    config->Dispose();
}

// Arranges one bundle for each reason to stay loaded (resident, or an asset in use) and one with
// neither, then goes through the automatic clean-up, the forced unload and the full Cleanup.
TEST_F(AssetsTest, ResidencyAndBundleUnloading) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    // These two are resident straight after initialization, without any call from the test.
    EXPECT_TRUE(mgr()->IsAssetBundleResident("ui/common.assetbundle"));
    EXPECT_TRUE(mgr()->IsAssetBundleResident("shaders.assetbundle"));
    EXPECT_FALSE(mgr()->IsAssetBundleResident("ui/main.assetbundle"));
    mgr()->SetAssetBundleResident("lua.assetbundle", true);
    mgr()->SetAssetBundleResident("lua.assetbundle", true);
    mgr()->SetOneUnloadAB("ui/main.assetbundle");  // itself and its dependency
    EXPECT_TRUE(mgr()->IsAssetBundleResident("ui/main.assetbundle"));
    // Residency is taken away again so that only the held prefab can keep this bundle through the
    // clean-up below.
    mgr()->SetAssetBundleResident("ui/main.assetbundle", false);

    std::vector<std::shared_ptr<BaseAssetBundleAsyncLoader>> loaders;
    for (const char* b : {"lua.assetbundle", "config.assetbundle", "ui/main.assetbundle"})
        loaders.push_back(mgr()->LoadAssetBundleAsync(b));
    ASSERT_TRUE(Until([&] { return !mgr()->IsProsessRunning(); }));
    auto inUse = mgr()->GetAssetCache("UI/Main/Main.prefab");
    // Holding the bundle object does not count as using it: the clean-up still unloads it. The
    // pointer is kept to look at the object after the cache has forgotten it.
    auto configBundle = mgr()->GetAssetBundleCache("config.assetbundle");
    auto configAsset = mgr()->GetAssetCache("Config/Language.json");
    // With its asset released and no residency, the config bundle is the one loaded bundle the
    // clean-up may drop.
    configAsset.reset();
    mgr()->ClearUnusedAssBundleCache();
    EXPECT_TRUE(mgr()->IsAssetBundleLoaded("lua.assetbundle"));        // resident
    EXPECT_TRUE(mgr()->IsAssetBundleLoaded("ui/common.assetbundle"));  // resident
    EXPECT_TRUE(mgr()->IsAssetBundleLoaded("ui/main.assetbundle"));    // an asset in use
    EXPECT_FALSE(mgr()->IsAssetBundleLoaded("config.assetbundle"));
    EXPECT_TRUE(configBundle->isUnloaded());
    EXPECT_TRUE(log_->Contains("清了AB包:config.assetbundle"));
    // Forgotten, so a later load requests it again.
    auto reload = mgr()->LoadAssetBundleAsync("config.assetbundle");
    EXPECT_EQ(mgr()->webRequesterQueue.size(), 1u);

    // UnloadAB of a loaded bundle destroys its loaded assets; of an unloaded one it only logs.
    log_->Clear();
    // Takes an asset path and unloads the bundle that holds it, even with the asset in use. The
    // held pointer stays valid, but its object is marked destroyed, so holders must check for
    // that.
    mgr()->UnloadAB("UI/Main/Main.prefab");
    EXPECT_TRUE(inUse->IsDestroyed());
    EXPECT_FALSE(mgr()->IsAssetBundleLoaded("ui/main.assetbundle"));
    EXPECT_FALSE(mgr()->IsAssetLoaded("UI/Main/Main.prefab"));
    EXPECT_EQ(log_->Count("卸载开始1"), 1);
    log_->Clear();
    mgr()->UnloadAB("UI/Main/Main.prefab");
    for (const char* line : {"UnloadAB", "卸载开始", "卸载结束"}) EXPECT_TRUE(log_->Contains(line)) << line;
    // The plain start message is a prefix of this one, so the zero count is what shows that the
    // second call skipped the actual unloading.
    EXPECT_EQ(log_->Count("卸载开始1"), 0);

    // Cleanup waits for the queued load, then drops everything with the resident set.
    mgr()->StartCoroutine(mgr()->Cleanup());
    EXPECT_TRUE(mgr()->IsProsessRunning());
    EXPECT_FALSE(log_->Contains("trw;Cleanup;清除AB管理;2"));
    ASSERT_TRUE(Until([&] { return log_->Contains("trw;Cleanup;清除AB管理;2"); }));
    EXPECT_TRUE(reload->IsDone());
    EXPECT_TRUE(mgr()->assetbundlesCaching.empty());
    EXPECT_TRUE(mgr()->m_AssetbundleResident.empty());
    // Cleanup empties the bundle cache and the resident set but leaves the manager initialized.
    EXPECT_TRUE(mgr()->IsInitialized);
    for (auto& l : loaders) l->Dispose();
    reload->Dispose();
}

// A failed read must still complete its loader, otherwise everything waiting on the bundle would
// hang. The failure is recorded as a cache entry with a null bundle.
TEST_F(AssetsTest, FailedBundleLoadCountsAsLoadedWithoutABundle) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    // Deleted after initialization, so the manifest still lists the bundle and only the read
    // fails.
    fs::remove(streamingDir_ + "/AssetBundles/config.assetbundle");
    auto loader = mgr()->LoadAssetBundleAsync("config.assetbundle");
    ASSERT_TRUE(Until([&] { return loader->IsDone(); }));
    EXPECT_EQ(loader->assetbundle, nullptr);
    // Being loaded therefore does not promise a usable bundle; callers must still check the
    // pointer. The asset getter treats the null entry like an absent bundle and logs the same
    // message.
    EXPECT_TRUE(mgr()->IsAssetBundleLoaded("config.assetbundle"));
    EXPECT_EQ(mgr()->GetAssetCache("Config/Language.json"), nullptr);
    EXPECT_TRUE(log_->Contains("asset bundle not loaded??ab name>config.assetbundle"));
    // While the null entry stands, no new request is accepted for this name.
    EXPECT_FALSE(mgr()->CreateAssetBundleAsync("config.assetbundle"));
    loader->Dispose();
}

// No fixture is staged here, so initialization finds no manifest bundle to read.
TEST_F(AssetsTest, InitializationStopsWithoutAManifestBundle) {
    Frames(1);
    mgr()->StartCoroutine(mgr()->Initialize());
    // The missing file is known at once; the manifest is read beside the frames, so wait for its word.
    Until([&] { return !mgr()->IsProsessRunning() && log_->Contains("Manifest LoadFromAssetbundle assetbundle null!"); });
    // The extra frames give the coroutine time to go on after its message, so a wrongly set
    // initialized flag would show. A timed-out wait is caught by the log check below.
    Frames(2);
    EXPECT_FALSE(mgr()->IsInitialized);
    EXPECT_TRUE(log_->Contains("Manifest LoadFromAssetbundle assetbundle null!"));
}

}  // namespace
}  // namespace zelua_test

namespace zelua_test {
namespace {

// The path map names bundles by their logical names, the bundle cache by their stored ones: with
// hash-suffixed and with encrypted names, a held asset keeps its bundle in use under either name, and
// loading a bundle preloads its assets.
TEST_F(AssetsTest, InUseAndPreloadingFindTheBundleUnderItsStoredName) {
    for (const char* channel : {"OnlineWeChatVomu", "OnlineEnglish"}) {
        SCOPED_TRACE(channel);
        TearDown();
        SetUp();
        StageFixture(channel);
        ASSERT_TRUE(InitializeManager());
        const zelua::pack::BuiltBundle* b = nullptr;
        // Picks the last bundle that is stored under another name and has at least one asset. The
        // asset map's bundle is left out because the test needs an ordinary one.
        for (const auto& x : built_.bundles)
            if (x.logicalName != x.storedName && x.logicalName != "assetsmap_bytes.assetbundle" && !x.assets.empty())
                b = &x;
        ASSERT_NE(b, nullptr) << "a bundle whose stored name differs";
        auto loader = mgr()->LoadAssetBundleAsync(b->logicalName);
        ASSERT_TRUE(Until([&] { return loader->IsDone(); }));
        // The loader is released before the checks, which shows that the cached bundle and its
        // preloaded assets do not depend on it.
        loader->Dispose();
        EXPECT_TRUE(mgr()->IsAssetLoaded(b->assets.front())) << "preloaded";

        auto held = mgr()->GetAssetCache(b->assets.front());
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(mgr()->IsAssetUse(b->logicalName));
        EXPECT_TRUE(mgr()->IsAssetUse(b->storedName));
        // Rules out residency, so the held asset is the only reason left for the bundle to survive
        // the clean-up.
        mgr()->SetAssetBundleResident(b->logicalName, false);
        mgr()->ClearUnusedAssBundleCache();
        EXPECT_TRUE(mgr()->IsAssetBundleLoaded(b->storedName)) << "a bundle whose asset is held stays";

        held.reset();
        // Nothing but the held pointer has changed since the last clean-up, so the same call now
        // dropping the bundle shows that the asset had kept it.
        EXPECT_FALSE(mgr()->IsAssetUse(b->storedName));
        mgr()->ClearUnusedAssBundleCache();
        EXPECT_FALSE(mgr()->IsAssetBundleLoaded(b->storedName));
    }
}

}  // namespace
}  // namespace zelua_test
