// The request queue against a loopback server: five at once in queue order, a freed slot taken again in
// the frame it is freed, local files read in the frame they start, and streamed bodies (unscrambled and
// hashed into a file, cut off when stalled, resumed with a range request).
#include <gtest/gtest.h>

#include <optional>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "support/HttpServer.h"
#include "AssetsFixture.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/core/Object.h"
#include "vanto/core/Routine.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/URLSetting.h"
#include "zelua/crypto/AESTool.h"
#include "vanto/web/WebRequest.h"

using zelua::config::URLSetting;

namespace zelua_test {
namespace {

using namespace AssetBundles;
using zelua::crypto::AESTool;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Serves "/slow/NAME" (NAME as its body, after a delay) and "/file" (one body with an ETag, in ranges
// when asked, broken off or stalled when told to).
class LoopbackServer {
  public:
    struct FileMode {
        bool ranges = true;     // answers Range requests (subject to If-Range)
        size_t cutAfter = 0;    // the next answer closes the connection after this many bytes
        size_t stallAfter = 0;  // the next answer stops sending for `stall` after this many bytes
        std::chrono::milliseconds stall{0};
        size_t trickle = 0;                       // sends in pieces of this size ...
        std::chrono::milliseconds trickleGap{0};  // ... this far apart
    };

    LoopbackServer() {
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/slow/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            const int now = ++running_;
            for (int seen = maxRunning_; now > seen && !maxRunning_.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(40ms);
            --running_;
            res.set_content(req.matches[1].str(), "text/plain");
        });
        server_.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            rangeHeaders_.push_back(req.get_header_value("Range"));
            const FileMode mode = mode_;
            mode_.cutAfter = 0;
            mode_.stallAfter = 0;
            if (!etag_.empty()) res.set_header("ETag", etag_);
            const bool partial =
                mode.ranges && req.has_header("Range") && req.get_header_value("If-Range") == etag_;
            // 206: the library cuts out the asked range. It would for a 200 too, so a full answer drops it.
            if (!partial) const_cast<httplib::Request&>(req).ranges.clear();
            res.status = partial ? 206 : 200;
            statuses_.push_back(res.status);
            auto body = std::make_shared<std::string>(body_);
            res.set_content_provider(
                body->size(), "application/octet-stream",
                [body, mode](size_t offset, size_t length, httplib::DataSink& sink) {
                    size_t sent = 0;
                    while (sent < length) {
                        size_t n = length - sent;
                        if (mode.trickle) n = std::min(n, mode.trickle);
                        if (mode.cutAfter && sent + n > mode.cutAfter) {
                            sink.write(body->data() + offset + sent, mode.cutAfter - sent);
                            return false;  // closes the connection mid-body
                        }
                        if (mode.stallAfter && sent < mode.stallAfter && sent + n >= mode.stallAfter) {
                            n = mode.stallAfter - sent;
                            sink.write(body->data() + offset + sent, n);
                            sent += n;
                            std::this_thread::sleep_for(mode.stall);
                            continue;
                        }
                        if (!sink.write(body->data() + offset + sent, n)) return false;
                        sent += n;
                        if (mode.trickle) std::this_thread::sleep_for(mode.trickleGap);
                    }
                    return true;
                });
        });
        port_ = zelua_test::ServeOnLoopback(server_, thread_);
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void SetFile(std::string body, std::string etag, FileMode mode) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        etag_ = std::move(etag);
        mode_ = mode;
    }
    std::vector<std::string> rangeHeaders() {
        std::lock_guard lock(mutex_);
        return rangeHeaders_;
    }
    int lastStatus() {
        std::lock_guard lock(mutex_);
        return statuses_.empty() ? 0 : statuses_.back();
    }
    int maxRunning() const { return maxRunning_; }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> running_{0}, maxRunning_{0};
    std::mutex mutex_;
    std::string body_, etag_;
    FileMode mode_;
    std::vector<std::string> rangeHeaders_;
    std::vector<int> statuses_;
};

// Runs a function in its Update, after the bundle manager's (it is created later).
class Hook : public vanto::Behaviour {
  public:
    std::function<void()> onUpdate;

  protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class RequestQueueTest : public AssetsTest {
  protected:
    void SetUp() override {
        AssetsTest::SetUp();
        mgr();  // the manager exists before any hook, so its Update runs first
        URLSetting::set_SERVER_RESOURCE_URL(server_.base());
    }
    void SetStall(double seconds) {
        auto settings = zelua::config::BuildSettings::Current();
        settings.set_DownloadStallSeconds(seconds);
        zelua::config::BuildSettings::SetCurrent(settings);
    }
    std::shared_ptr<ResourceWebRequester> StreamFile() {
        auto request = mgr()->DownloadAssetFileAsync("file");
        request->StreamToFile();
        return request;
    }
    std::string TempFile() const { return persistentDir_ + "/AssetBundles/ABTmp/file.download"; }

    LoopbackServer server_;
};

// Without a resource server address neither download form makes a request: each gives null and says why.
TEST_F(RequestQueueTest, DownloadsWithoutAServerAddressGiveNullAndSayWhy) {
    for (const char* address : {"", "unset"}) {
        SCOPED_TRACE(address);
        if (std::string(address).empty())
            URLSetting::set_SERVER_RESOURCE_URL(std::string());
        else
            URLSetting::set_SERVER_RESOURCE_URL(std::nullopt);
        const int before = log_->Count("ERROR;qxgame;Log=You should set download url first!!!");
        EXPECT_EQ(mgr()->DownloadAssetFileAsync("f0.bytes"), nullptr);
        EXPECT_EQ(mgr()->DownloadAssetBundleAsync("b.assetbundle"), nullptr);
        EXPECT_EQ(log_->Count("ERROR;qxgame;Log=You should set download url first!!!"), before + 2);
        EXPECT_EQ(mgr()->GetAssetBundleAsyncCreater("f0.bytes"), nullptr);
        EXPECT_TRUE(mgr()->webRequesterQueue.empty());
    }
}

TEST_F(RequestQueueTest, SevenRequestsRunFiveAtOnceInQueueOrder) {
    std::vector<std::shared_ptr<ResourceWebRequester>> requests;
    for (int i = 0; i < 7; ++i)
        requests.push_back(mgr()->DownloadAssetFileAsync("slow/f" + std::to_string(i)));
    // Queued, not started by the call that queued it.
    for (auto& r : requests) EXPECT_EQ(r->webRequest(), nullptr);
    EXPECT_EQ(requests[0]->Progress(), 0.0f);
    Frames(1);
    EXPECT_EQ(mgr()->prosessingWebRequester.size(), 5u);
    EXPECT_EQ(mgr()->webRequesterQueue.size(), 2u);
    ASSERT_TRUE(Until([&] {
        size_t done = 0, started = 0;
        for (size_t i = 0; i < requests.size(); ++i) {
            done += requests[i]->IsDone();
            const bool s = requests[i]->webRequest() != nullptr;
            if (s && i > 0)
                EXPECT_NE(requests[i - 1]->webRequest(), nullptr) << "started out of order: " << i;
            started += s;
        }
        // Every free slot is taken again by the end of the frame that freed it.
        EXPECT_EQ(mgr()->prosessingWebRequester.size(), std::min<size_t>(5, 7 - done));
        EXPECT_EQ(mgr()->prosessingWebRequester.size(), started - done);
        EXPECT_EQ(mgr()->webRequesting.size(), 7 - done);
        return done == 7;
    }));
    EXPECT_LE(server_.maxRunning(), 5);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(requests[i]->text(), "f" + std::to_string(i));
        EXPECT_EQ(requests[i]->Progress(), 1.0f);
        requests[i]->Dispose();
    }
    EXPECT_EQ(ResourceWebRequester::PoolCount(), 7u);
    // A pending name cannot be requested twice; a download under a pending name replaces the record.
    WriteFile(streamingDir_ + "/AssetBundles/f0.bytes", "local");
    auto first = mgr()->RequestAssetFileAsync("f0.bytes");
    EXPECT_THROW(mgr()->RequestAssetFileAsync("f0.bytes"), std::logic_error);
    auto second = mgr()->DownloadAssetFileAsync("f0.bytes");
    EXPECT_EQ(second->url(), server_.base() + "f0.bytes");
    EXPECT_EQ(mgr()->GetAssetBundleAsyncCreater("f0.bytes"), second);
    EXPECT_NE(first, second);
    Frames(1);
    first->Dispose();
    ASSERT_TRUE(Until([&] { return second->IsDone(); }));
    second->Dispose();
}

TEST_F(RequestQueueTest, AFreedSlotIsTakenAgainInTheSameFrameAndLocalFilesAreReadInTheFrameTheyStart) {
    // A chain of three downloads, each queued by a later Update in the frame the previous one is seen done.
    std::vector<std::shared_ptr<ResourceWebRequester>> chain{mgr()->DownloadAssetFileAsync("slow/c0")};
    std::vector<int> doneFrame, startFrame;
    auto* hook = vanto::GameObject::Create("hook")->AddComponent<Hook>();
    hook->onUpdate = [&] {
        if (chain.back()->IsDone() && doneFrame.size() < chain.size()) {
            doneFrame.push_back(engine().frameCount());
            if (chain.size() < 3) {
                chain.push_back(mgr()->DownloadAssetFileAsync("slow/c" + std::to_string(chain.size())));
                EXPECT_EQ(chain.back()->webRequest(), nullptr);  // a caller may still configure it
            }
        }
    };
    ASSERT_TRUE(Until([&] {
        if (startFrame.size() < chain.size() && chain[startFrame.size()]->webRequest())
            startFrame.push_back(engine().frameCount() - 1);
        return doneFrame.size() == 3;
    }));
    ASSERT_EQ(startFrame.size(), 3u);
    EXPECT_EQ(startFrame[1], doneFrame[0]);
    EXPECT_EQ(startFrame[2], doneFrame[1]);
    hook->onUpdate = nullptr;
    for (auto& r : chain) r->Dispose();

    // A packaged file awaited by a routine is read when the routine waits for it; the routine goes on
    // in the same frame, with the text there.
    WriteFile(streamingDir_ + "/AssetBundles/local.bytes", "packaged");
    int queuedAt = -1, resumedAt = -1;
    std::optional<std::string> textAtResume;
    std::shared_ptr<ResourceWebRequester> local;
    auto routine = [&]() -> vanto::Routine {
        co_await vanto::WaitNextFrame{};
        local = mgr()->RequestAssetFileAsync("local.bytes", true);
        queuedAt = engine().frameCount();
        co_await local;
        resumedAt = engine().frameCount();
        textAtResume = local->text();
    };
    hook->StartCoroutine(routine());
    for (int i = 0; i < 3 && !local; ++i) Frames(1);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(resumedAt, queuedAt);
    EXPECT_EQ(textAtResume, "packaged");
    local->Dispose();
}

std::string Scrambled(std::string s) {
    for (char& c : s) c = static_cast<char>(c ^ kFixtureKey);
    return s;
}

// A body of `n` bytes that reads like a plain bundle.
std::string PlainBody(size_t n) {
    std::string s = AESTool::GetCommonHead();
    for (size_t i = s.size(); i < n; ++i) s += static_cast<char>((i * 131 + i / 977) & 0xff);
    return s;
}

vanto::Hash128 HashOf(const std::string& plain) {
    return vanto::Hash128::OfBundleFile({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()});
}

TEST_F(RequestQueueTest, StreamedBodiesGoUnscrambledToATemporaryFileWithTheirHash) {
    struct Case {
        const char* what;
        std::string served, stored;
    };
    const std::string plain = PlainBody(300 * 1024);
    const Case cases[] = {
        {"scrambled", Scrambled(plain), plain},
        {"plain", plain, plain},
        {"shorter than the signature", Scrambled("abc"), Scrambled("abc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.SetFile(c.served, "\"v1\"", {});
        auto request = StreamFile();
        ASSERT_TRUE(Until([&] { return request->IsDone(); }));
        ASSERT_FALSE(request->error()) << *request->error();
        ASSERT_EQ(request->streamedFile(), TempFile());
        EXPECT_TRUE(ReadFile(TempFile()) == c.stored);
        EXPECT_EQ(request->contentHash(), HashOf(c.stored));
        EXPECT_TRUE(request->bytes()->empty());  // nothing of it in memory
        request->Dispose();
        EXPECT_FALSE(fs::exists(TempFile()));  // a body nobody took is not left behind
    }
    // A second download of the same file while the first runs would tear it: it is refused.
    server_.SetFile(Scrambled(plain), "\"v1\"", {.trickle = 64 * 1024, .trickleGap = 20ms});
    auto first = StreamFile();
    Frames(1);
    auto second = StreamFile();
    ASSERT_TRUE(Until([&] { return first->IsDone() && second->IsDone(); }));
    EXPECT_EQ(second->error(), "Already being downloaded: file");
    EXPECT_FALSE(first->error());
    EXPECT_EQ(first->contentHash(), HashOf(plain));
    second->Dispose();
    first->Dispose();

    // An error answer keeps its page in memory and leaves no file.
    auto missing = mgr()->DownloadAssetFileAsync("nothing");
    missing->StreamToFile();
    ASSERT_TRUE(Until([&] { return missing->IsDone(); }));
    EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
    EXPECT_FALSE(missing->streamedFile());
    EXPECT_FALSE(fs::exists(persistentDir_ + "/AssetBundles/ABTmp/nothing.download"));
    missing->Dispose();
}

TEST_F(RequestQueueTest, AStalledTransferFailsWhileASlowOneGoesOn) {
    SetStall(0.5);
    const std::string plain = PlainBody(40 * 1024);
    // 12 pieces 100 ms apart: 1.2 s in all, never 0.5 s without a byte.
    server_.SetFile(plain, "\"v1\"", {.trickle = plain.size() / 12 + 1, .trickleGap = 100ms});
    auto slow = StreamFile();
    ASSERT_TRUE(Until([&] { return slow->IsDone(); }));
    EXPECT_FALSE(slow->error()) << *slow->error();
    EXPECT_EQ(slow->contentHash(), HashOf(plain));
    slow->Dispose();

    server_.SetFile(plain, "\"v1\"", {.stallAfter = 1000, .stall = 2000ms});
    const auto start = std::chrono::steady_clock::now();
    auto stalled = StreamFile();
    ASSERT_TRUE(Until([&] { return stalled->IsDone(); }));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(stalled->error());
    EXPECT_NE(stalled->error()->find("stalled"), std::string::npos) << *stalled->error();
    EXPECT_LT(took, 1800ms);
    stalled->Dispose();
    EXPECT_FALSE(fs::exists(TempFile()));  // too little arrived to be worth resuming
}

TEST_F(RequestQueueTest, ATrickleBelowTheMinimumRateFailsThoughItNeverStalls) {
    SetStall(0.5);
    auto settings = zelua::config::BuildSettings::Current();
    settings.set_MinTransferRate(64 * 1024, 1);
    zelua::config::BuildSettings::SetCurrent(settings);
    const std::string plain = PlainBody(40 * 1024);
    // 1 KiB every 100 ms: about 10 KiB a second, never 0.5 s without a byte; 4 s for the whole body.
    server_.SetFile(plain, "\"v1\"", {.trickle = 1024, .trickleGap = 100ms});
    const auto start = std::chrono::steady_clock::now();
    auto slow = StreamFile();
    ASSERT_TRUE(Until([&] { return slow->IsDone(); }));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(slow->error());
    EXPECT_NE(slow->error()->find("Transfer too slow: less than 65536 bytes a second over 1 s"), std::string::npos)
        << *slow->error();
    EXPECT_LT(took, 3500ms);
    slow->Dispose();
}

TEST_F(RequestQueueTest, ABodyLongerThanDeclaredIsCutOffBeforeItIsAllReceived) {
    auto settings = zelua::config::BuildSettings::Current();
    settings.set_MaxAnswerBytes(4096);
    zelua::config::BuildSettings::SetCurrent(settings);
    const std::string plain = PlainBody(400 * 1024);
    struct Case {
        const char* what;
        bool stream;
        std::uint64_t limit;  // of a streamed bundle; small answers take the settings' cap
        std::string error;
    };
    const Case cases[] = {
        {"a bundle past its listed size", true, 10 * 1024, "Response body larger than the 10240 bytes expected"},
        {"a small answer past the cap", false, 0, "Response body larger than the 4096 bytes expected"},
    };
    for (const Case& c : cases) {
        // Slow enough that the whole body could not have arrived when the limit is passed.
        server_.SetFile(plain, "\"v1\"", {.trickle = 4096, .trickleGap = 5ms});
        auto request = mgr()->DownloadAssetFileAsync("file");
        if (c.stream) request->StreamToFile();
        request->LimitBodyTo(c.limit);
        ASSERT_TRUE(Until([&] { return request->IsDone(); })) << c.what;
        ASSERT_TRUE(request->error()) << c.what;
        EXPECT_EQ(*request->error(), c.error) << c.what;
        EXPECT_LE(request->webRequest()->downloadedBytes(), 64u * 1024) << c.what;
        request->Dispose();
        EXPECT_FALSE(fs::exists(TempFile())) << c.what;  // refused bytes are not kept for a resume
    }
    // Within the limit nothing changes.
    server_.SetFile(plain.substr(0, 4096), "\"v1\"", {});
    auto small = mgr()->DownloadAssetFileAsync("file");
    ASSERT_TRUE(Until([&] { return small->IsDone(); }));
    EXPECT_FALSE(small->error()) << *small->error();
    small->Dispose();
}

TEST_F(RequestQueueTest, ABrokenOffDownloadResumesWithARangeRequestOnlyWhileTheFileIsUnchanged) {
    const std::string v1 = PlainBody(400 * 1024), v2 = PlainBody(380 * 1024) + "changed";
    struct Case {
        const char* what;
        bool ranges;
        std::string etagAfter, bodyAfter;
        bool expectResumed;
    };
    const Case cases[] = {
        {"same file", true, "\"v1\"", v1, true},
        {"server without ranges", false, "\"v1\"", v1, false},
        {"file changed since", true, "\"v2\"", v2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.SetFile(Scrambled(v1), "\"v1\"", {.ranges = c.ranges, .cutAfter = 150 * 1024});
        auto first = StreamFile();
        ASSERT_TRUE(Until([&] { return first->IsDone(); }));
        ASSERT_TRUE(first->error());
        first->Dispose();
        ASSERT_EQ(fs::file_size(TempFile()), 150u * 1024);  // kept for the next attempt
        EXPECT_TRUE(ReadFile(TempFile()) == v1.substr(0, 150 * 1024));
        EXPECT_TRUE(fs::exists(TempFile() + ".resume"));
        // The next attempt is made by the next launch: only what is on disk carries over.
        ResetPools();
        mgr()->CleanABTmp();

        server_.SetFile(Scrambled(c.bodyAfter), c.etagAfter, {.ranges = c.ranges});
        auto second = StreamFile();
        ASSERT_TRUE(Until([&] { return second->IsDone(); }));
        ASSERT_FALSE(second->error()) << *second->error();
        EXPECT_EQ(server_.rangeHeaders().back(), "bytes=153600-");
        EXPECT_EQ(server_.lastStatus(), c.expectResumed ? 206 : 200);
        EXPECT_TRUE(ReadFile(TempFile()) == c.bodyAfter);
        EXPECT_EQ(second->contentHash(), HashOf(c.bodyAfter));
        EXPECT_FALSE(fs::exists(TempFile() + ".resume"));  // whole: nothing left to resume
        second->Dispose();
    }
    // Broken off too early, or by a server that names no validator: nothing is kept, and the next
    // attempt asks for the whole file.
    for (const char* etag : {"\"v1\"", ""}) {
        server_.SetFile(Scrambled(v1), etag, {.cutAfter = *etag ? 10 * 1024 : 150 * 1024});
        auto early = StreamFile();
        ASSERT_TRUE(Until([&] { return early->IsDone(); }));
        EXPECT_TRUE(early->error());
        early->Dispose();
        EXPECT_FALSE(fs::exists(TempFile())) << etag;
        EXPECT_FALSE(fs::exists(TempFile() + ".resume")) << etag;
    }
    server_.SetFile(Scrambled(v1), "\"v1\"", {});
    auto whole = StreamFile();
    ASSERT_TRUE(Until([&] { return whole->IsDone(); }));
    EXPECT_FALSE(whole->error());
    EXPECT_EQ(server_.rangeHeaders().back(), "");
    EXPECT_EQ(whole->contentHash(), HashOf(v1));
    whole->Dispose();
}

// What a process killed in the middle of a transfer leaves: the file as far as it got and its record.
struct Snapshot {
    std::string partial, record;
};

// What the clean-up sets aside goes to a trash folder beside the temporary one, emptied off the frames
// together with any an earlier run was killed before emptying; the bundles beside it are not touched.
TEST_F(RequestQueueTest, TheCleanUpEmptiesItsTrashAndThatOfEarlierRuns) {
    const std::string bundles = persistentDir_ + "/AssetBundles/";
    WriteFile(bundles + "ABTmp/shaders.assetbundle", "decoded copy");
    WriteFile(bundles + "ABTmp.trash-1/0", "left by a killed run");
    WriteFile(bundles + "ui.assetbundle", "a stored bundle");
    mgr()->CleanABTmp();
    EXPECT_FALSE(fs::exists(bundles + "ABTmp/shaders.assetbundle"));
    auto trashLeft = [&] {
        for (const auto& e : fs::directory_iterator(bundles))
            if (e.path().filename().string().starts_with("ABTmp.trash-")) return true;
        return false;
    };
    EXPECT_TRUE(Until([&] { return !trashLeft(); })) << "a trash folder stayed";
    EXPECT_TRUE(fs::exists(bundles + "ui.assetbundle"));
}

TEST_F(RequestQueueTest, APartialLeftByAKilledRunIsKeptAtLaunchAndResumedWhileEverythingElseGoes) {
    const std::string v1 = PlainBody(400 * 1024);
    const std::string dir = persistentDir_ + "/AssetBundles/ABTmp/";
    // Slow enough that the snapshot below is taken mid-transfer even on a loaded machine.
    server_.SetFile(Scrambled(v1), "\"v1\"", {.trickle = 16 * 1024, .trickleGap = 40ms});
    auto running = StreamFile();
    ASSERT_TRUE(Until([&] { return fs::exists(TempFile()) && fs::file_size(TempFile()) >= 128 * 1024; }));
    Snapshot killed{ReadFile(TempFile()), ReadFile(TempFile() + ".resume")};
    ASSERT_FALSE(killed.record.empty());
    ASSERT_LT(killed.partial.size(), v1.size()) << "the snapshot came after the transfer ended";
    running->Dispose();  // aborted: a run that goes on drops what it dropped itself
    EXPECT_FALSE(fs::exists(TempFile()));

    // The disk as the killed run left it, beside files of every other kind.
    auto plant = [&](const std::string& name, const std::string& partial, const std::string& record) {
        if (!partial.empty()) WriteFile(dir + name + ".download", partial);
        if (!record.empty()) WriteFile(dir + name + ".download.resume", record);
    };
    plant("file", killed.partial, killed.record);
    plant("ui/nested", killed.partial, killed.record);
    plant("small", killed.partial.substr(0, 60 * 1024), killed.record);
    plant("norecord", killed.partial, "");
    plant("orphan", "", killed.record);
    plant("garbled", killed.partial, "validator\nlength x\n");
    plant("badstate", killed.partial, "validator \"v1\"\nlength 0\nfilter rot13\n");
    WriteFile(dir + "shaders.assetbundle", "decoded copy");
    WriteFile(dir + "AssetBundle_MainfetTemp", "manifest copy");
    WriteFile(dir + "deep/er/file.download.resume.new", "half a record");
    fs::create_directories(dir + "empty/folder");

    ResetPools();
    mgr()->CleanABTmp();
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        left.push_back(fs::relative(e.path(), dir).generic_string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"file.download", "file.download.resume", "ui", "ui/nested.download",
                                              "ui/nested.download.resume"}));

    // Resumed where the killed run stopped, unscrambled as the first part was, and whole by its hash.
    server_.SetFile(Scrambled(v1), "\"v1\"", {});
    auto resumed = StreamFile();
    ASSERT_TRUE(Until([&] { return resumed->IsDone(); }));
    ASSERT_FALSE(resumed->error()) << *resumed->error();
    EXPECT_EQ(server_.rangeHeaders().back(), "bytes=" + std::to_string(killed.partial.size()) + "-");
    EXPECT_EQ(server_.lastStatus(), 206);
    EXPECT_TRUE(ReadFile(TempFile()) == v1);
    EXPECT_EQ(resumed->contentHash(), HashOf(v1));
    resumed->Dispose();
    EXPECT_FALSE(fs::exists(TempFile()));
    EXPECT_FALSE(fs::exists(TempFile() + ".resume"));

    // Killed after the last byte was written but before the run saw the transfer end: the last byte is
    // fetched again rather than asking for a range past the end.
    plant("file", v1, killed.record);
    ResetPools();
    mgr()->CleanABTmp();
    auto whole = StreamFile();
    ASSERT_TRUE(Until([&] { return whole->IsDone(); }));
    ASSERT_FALSE(whole->error()) << *whole->error();
    EXPECT_EQ(server_.rangeHeaders().back(), "bytes=" + std::to_string(v1.size() - 1) + "-");
    EXPECT_EQ(whole->contentHash(), HashOf(v1));
    whole->Dispose();

    // A partial damaged on disk is continued like any other, but the whole no longer has the file's hash
    // (the update refuses to store it); it is not kept, so the next attempt fetches everything.
    std::string damaged = killed.partial;
    damaged[damaged.size() / 2] ^= 1;
    plant("file", damaged, killed.record);
    ResetPools();
    mgr()->CleanABTmp();
    auto bad = StreamFile();
    ASSERT_TRUE(Until([&] { return bad->IsDone(); }));
    EXPECT_EQ(server_.lastStatus(), 206);
    EXPECT_NE(bad->contentHash(), HashOf(v1));
    bad->Dispose();
    EXPECT_FALSE(fs::exists(TempFile()));
    auto again = StreamFile();
    ASSERT_TRUE(Until([&] { return again->IsDone(); }));
    EXPECT_EQ(server_.rangeHeaders().back(), "");
    EXPECT_EQ(again->contentHash(), HashOf(v1));
    again->Dispose();

    // Partials of names the update no longer fetches are removed; those it still fetches stay.
    plant("file", killed.partial, killed.record);
    ResourceWebRequester::DropPartialsExcept({"ui/nested"});
    EXPECT_FALSE(fs::exists(TempFile()));
    EXPECT_FALSE(fs::exists(TempFile() + ".resume"));
    EXPECT_TRUE(fs::exists(dir + "ui/nested.download"));
    ResourceWebRequester::DropPartialsExcept({});
    EXPECT_FALSE(fs::exists(dir + "ui/nested.download"));
    EXPECT_FALSE(fs::exists(dir + "ui/nested.download.resume"));
}

}  // namespace
}  // namespace zelua_test
