// zelua_manifest_bench prepare WORK BUNDLES  — a game of BUNDLES small bundles: 1.0.0 staged in WORK/streaming,
//                                              1.0.1 (five data bundles changed) published in WORK/server, its
//                                              manifest's text in WORK/manifest.json
// zelua_manifest_bench run WORK HOST:PORT FPS — one launch in real time that updates; prints the longest
//                                              frame (ms) of the comparison (manifest fetch to sizing done)
//                                              and of the commit (to the reloaded path map), and the peak RSS (KB)
// zelua_manifest_bench start WORK HOST:PORT FPS — a launch on what the last run stored, nothing to update;
//                                              prints the ms from the engine's start to the first Lua line
//                                              and the longest frame on the way (ms)
// zelua_manifest_bench compare WORK          — the comparison alone: reads the published manifest file,
//                                              decodes it and compares it with the staged one; prints its ms,
//                                              the process's peak RSS and the peak's rise over the RSS before (KB)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "UpdateKit.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/base/Trace.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "vanto/runtime/Runtime.h"
#include "zelua/assets/Manifest.h"
#include "zelua/config/GameConfig.h"

namespace fs = std::filesystem;
using namespace zelua_update_test;
using Clock = std::chrono::steady_clock;

namespace {

// Makes the missing parent directories first, since an ofstream does not create them. An existing
// file is replaced whole, and binary mode writes the bytes exactly as given.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sizes the buffer from the file's length and fills it with one read. fs::file_size throws when
// the file is missing, so a wrong WORK directory ends the run here instead of passing on an empty
// buffer.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::vector<std::uint8_t> bytes(fs::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The sample game with `bundles` one-file data bundles; only the first five differ between the tags.
std::string MakeLargeGame(const std::string& dir, const std::string& tag, int bundles) {
    const fs::path out = MakeGame(dir, tag, 0, 0);
    for (int i = 0; i < bundles; ++i) {
        // Integer division puts at most 1000 files in a directory: item 1234 becomes
        // Data/group001/item01234.txt.
        char name[48];
        std::snprintf(name, sizeof name, "Data/group%03d/item%05d.txt", i / 1000, i);
        // Item 3 reads "item 3 v1" in one game and "item 3 v2" in the other, while item 7 reads
        // "item 7" in both. Compare relies on this difference when it expects at least five
        // changed bundles.
        Write(out / "AssetsPackage" / name, "item " + std::to_string(i) + (i < 5 ? " " + tag : std::string()));
    }
    Write(out / "rules.json", R"({"bundles": [
  {"path": "Lua", "pack": "subtree"},
  {"path": "Config", "pack": "subtree"},
  {"path": "Prefabs", "pack": "children"},
  {"path": "Data", "pack": "files"}
]})");
    return out.string();
}

// Builds the same game twice, stages the first build as the installed one and publishes the second
// as the update. WORK is emptied first, so nothing from an earlier preparation mixes in. Returns 1
// if the published manifest cannot be read back.
int Prepare(const std::string& work, int bundles) {
    fs::remove_all(work);
    zelua::config::BuildSettings::SetCurrent(Settings("127.0.0.1:1"));
    BuildGame(MakeLargeGame(work + "/game1", "v1", bundles), work + "/build1", "Online");
    zelua::pack::Stage({work + "/build1", work + "/streaming", "Online", "1.0.0", "1.0.0", {}, {}, {}, {}});
    BuildGame(MakeLargeGame(work + "/game2", "v2", bundles), work + "/build2", "Online");
    zelua::pack::Publish({work + "/build2", work + "/server", "Online", "1.0.0", "1.0.1", "http://127.0.0.1:1/", {}, {},
                          {}, {}});
    // The manifest's own text, as the JSON reader of the baseline takes it.
    auto bundle = vanto::AssetBundle::LoadFromFile(work + "/server/AssetBundles/AssetBundles").value_or(nullptr);
    // A bundle that failed to load gives a null manifest too, so the one check below covers both
    // failures.
    auto manifest = bundle ? bundle->LoadAsset<vanto::AssetBundleManifest>(vanto::kManifestAssetName,
                                                                            vanto::AssetType::Manifest)
                           : nullptr;
    if (!manifest) {
        std::fprintf(stderr, "the published manifest does not read\n");
        return 1;
    }
    vanto::ManifestWriter writer;
    for (const auto& e : manifest->entries()) writer.Add(e.name, e.hash, e.dependencies);
    const auto text = writer.ToBytes();
    std::ofstream(work + "/manifest.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
    std::printf("prepared %zu bundles, manifest %.2f MB\n", manifest->entries().size(),
                static_cast<double>(fs::file_size(work + "/server/AssetBundles/AssetBundles")) / 1e6);
    return 0;
}

// The second field of statm is the resident size in pages, turned into KB through the page size:
// 1500 pages of 4096 bytes give 1500 * 4 = 6000. Yields 0 if the file cannot be opened or parsed.
long CurrentRssKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Linux reports ru_maxrss in KB. It is the highest value over the whole life of the process and
// does not fall when memory is released, so setup work counts towards it as well.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The frame in which each marked line first appears (its n-th time for a repeated mark).
class MarkSink : public vanto::LogSink {
  public:
    struct Mark {
        std::string fragment;
        int occurrence = 1;
        int seen = 0;
        // Stays -1 until the wanted occurrence has been logged; Launch tests for a negative value
        // to tell that a mark is missing.
        int frame = -1;
    };
    explicit MarkSink(std::vector<Mark> marks) : marks_(std::move(marks)) {}
    void Write(vanto::LogType, const std::string& message) override {
        std::lock_guard lock(mutex_);
        if (keepLines) lines.push_back({frame.load(), Clock::now(), message.substr(0, 120)});
        // The order of the tests matters: seen is raised only by a matching line, and only while
        // the mark is open. With occurrence 2, the first match leaves seen at 1 and the second
        // records the frame; later matches change nothing.
        for (auto& m : marks_)
            if (m.frame < 0 && message.find(m.fragment) != std::string::npos && ++m.seen == m.occurrence)
                m.frame = frame.load();
        if (!firstLua && message.find("[game] common script loaded") != std::string::npos) {
            // The time is stored before the atomic flag is raised, so a reader that sees firstLua
            // as true also sees a finished firstLuaAt.
            firstLuaAt = Clock::now();
            firstLua = true;
        }
    }
    int FrameOf(size_t i) {
        std::lock_guard lock(mutex_);
        return marks_[i].frame;
    }
    // With ZELUA_BENCH_FRAMES set, every line with its frame, to show what a long frame did.
    struct Line {
        int frame;
        Clock::time_point at;
        std::string text;
    };
    bool keepLines = std::getenv("ZELUA_BENCH_FRAMES") != nullptr;
    std::vector<Line> lines;
    // Launch sets this before each step. Lines logged during setup, before the first step, carry
    // frame 0.
    std::atomic<int> frame{0};
    std::atomic<bool> firstLua{false};
    Clock::time_point firstLuaAt;

  private:
    std::mutex mutex_;
    std::vector<Mark> marks_;
};

// With ZELUA_BENCH_FRAMES set: the engine's traced scopes, to show where a long frame went.
class ScopeLog : public vanto::trace::Recorder {
  public:
    struct Entry {
        int frame;
        const char* name;
        double ms;
    };
    // Keeps scopes of 1 ms or longer, converted to milliseconds: 2500 us is stored as 2.5. Only
    // the name's pointer is kept, so the text must live until Launch has printed the entries.
    void Complete(const char* name, const char*, double, double durationUs) override {
        if (durationUs >= 1000) entries.push_back({frame, name, durationUs / 1000});
    }
    double NowUs() const override {
        return std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count();
    }
    int frame = 0;
    std::vector<Entry> entries;
};

// Writes the update list anew from a saved copy of the published one. The copy is made on the
// first call only and still holds the placeholder address, so later launches can use another host
// or port.
void PointAt(const std::string& work, const std::string& hostPort) {
    const std::string listFile = work + "/server/NewCorvix/GameUpdateConf.json";
    if (!fs::exists(listFile + ".published")) fs::copy_file(listFile, listFile + ".published");
    std::string list;
    {
        std::ifstream in(listFile + ".published");
        list.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The placeholder is 12 characters long, slash included. Each pass removes one occurrence, and
    // the search ends when none is left.
    for (size_t at; (at = list.find("127.0.0.1:1/")) != std::string::npos;) list.replace(at, 12, hostPort + "/");
    std::ofstream(listFile) << list;
}

// The values are indexes into the list of marks that Launch gives to MarkSink, so both must keep
// the same order.
enum Mark { kFetch, kSized, kCommit, kReloaded, kGame };

int Launch(const std::string& work, const std::string& hostPort, int fps, bool start) {
    PointAt(work, hostPort);
    // A "run" launch begins with empty stored data, so it starts from the staged 1.0.0 and has an
    // update to fetch. A "start" launch keeps what the last run stored.
    if (!start) {
        fs::remove_all(work + "/persistent");
        fs::create_directories(work + "/persistent");
    }
    // Taken before the application is configured and the runtime built, so the time to the first
    // Lua line includes both.
    const auto begin = Clock::now();
    vanto::Application::Reset();
    vanto::Application::set_writablePath(work + "/persistent");
    vanto::Application::set_packagedPath(work + "/streaming");
    vanto::Application::set_internetReachability(vanto::NetworkReachability::ReachableViaLocalAreaNetwork);
    vanto::Application::set_targetFrameRate(fps);
    // Listed in the order of the Mark enum. The fourth waits for its second occurrence, because
    // the path map load that counts is the reload after the commit, not the first one.
    auto sink = std::make_shared<MarkSink>(std::vector<MarkSink::Mark>{
        {"Resource download url : "},
        {"Tag=CheckGameUpdate;GetDownloadAssetBundlesSize"},
        {"Tag=CheckGameUpdate;StartUpdate"},
        {"Tag=AssetBundleManager;Initialize;pathMapRequest;3", 2},
        {"trw;StartGame;4"},
    });
    // Added before the runtime is built, so that lines logged during its construction are caught
    // as well.
    const int sinkId = vanto::Debug::AddSink(sink);
    ScopeLog scopes;
    if (sink->keepLines) vanto::trace::Install(&scopes);
    vanto::RuntimeOptions options;
    options.clock = std::make_unique<vanto::RealClock>();
    vanto::Runtime runtime(std::move(options));
    ResetFramework();
    NSGameConfig::GameConfig::m_bLoggerHelper = false;
    zelua::config::BuildSettings::SetCurrent(Settings(hostPort));
    StartLaunch();

    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = Clock::now();
    std::vector<double> frameMs;
    std::vector<Clock::time_point> frameStarts;
    const auto deadline = Clock::now() + std::chrono::seconds(300);
    // Ends at the game mark or after 300 seconds; a "start" launch also ends at the first Lua
    // line.
    while (sink->FrameOf(kGame) < 0 && !(start && sink->firstLua) && Clock::now() < deadline) {
        // Nobody is there to answer a notice, so the loop does it before the next step.
        if (NoticeShowing()) ClickNotice(0);
        const auto t0 = Clock::now();
        frameStarts.push_back(t0);
        // Frames count from 1, so the duration of frame k is found at frameMs[k - 1].
        sink->frame = static_cast<int>(frameMs.size()) + 1;
        scopes.frame = sink->frame;
        runtime.engine().Step(1);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // The target moves by a fixed period instead of from the current time. After a long frame
        // the sleeps shrink or vanish until the schedule is met again. The sleep lies outside the
        // measured time.
        next += frame;
        std::this_thread::sleep_until(next);
    }
    vanto::Debug::RemoveSink(sinkId);
    // Takes the recorder out before scopes, a local object, goes away.
    vanto::trace::Install(nullptr);
    if (sink->keepLines) {
        for (const auto& line : sink->lines)
            if (line.text.find("LogTakeTime") != std::string::npos)
                std::fprintf(stderr, "%4d %8.2f %s\n", line.frame,
                             std::chrono::duration<double, std::milli>(line.at - begin).count(), line.text.c_str());
    }
    if (sink->keepLines)
        for (size_t f = 0; f < frameMs.size(); ++f) {
            // Only frames of 8 ms or more are detailed. All of this goes to stderr, which leaves
            // stdout to the result line.
            if (frameMs[f] < 8) continue;
            std::fprintf(stderr, "frame %zu: %.2f ms\n", f + 1, frameMs[f]);
            for (const auto& e : scopes.entries)
                if (e.frame == static_cast<int>(f) + 1) std::fprintf(stderr, "  scope %s %.2f ms\n", e.name, e.ms);
            for (const auto& line : sink->lines)
                if (line.frame == static_cast<int>(f) + 1)
                    std::fprintf(stderr, "  %8.2f %s\n",
                                 std::chrono::duration<double, std::milli>(line.at - frameStarts[f]).count(),
                                 line.text.c_str());
        }
    if (start) {
        // A commit mark means that an update was applied, which would make the start time
        // meaningless.
        if (!sink->firstLua || sink->FrameOf(kCommit) >= 0) {
            std::fprintf(stderr, "the launch did not go straight to the game\n");
            return 1;
        }
        std::printf("%.2f %.3f\n", std::chrono::duration<double, std::milli>(sink->firstLuaAt - begin).count(),
                    frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end()));
        return 0;
    }
    // Checked before longest runs, since a missing mark's frame of -1 is no usable bound. The
    // number printed is the enum value, so 2 stands for kCommit.
    for (Mark m : {kFetch, kSized, kCommit, kReloaded, kGame})
        if (sink->FrameOf(m) < 0) {
            std::fprintf(stderr, "the update did not finish (mark %d missing)\n", static_cast<int>(m));
            return 1;
        }
    // Frame k of the marks is the frame in whose step the line was written (1-based).
    auto longest = [&](int from, int to) {
        double ms = 0;
        // Both ends are included: from 12 to 15 looks at frameMs[11] through frameMs[14].
        for (int f = from; f <= to && f <= static_cast<int>(frameMs.size()); ++f) ms = std::max(ms, frameMs[f - 1]);
        return ms;
    };
    std::printf("%.3f %.3f %ld\n", longest(sink->FrameOf(kFetch), sink->FrameOf(kSized)),
                longest(sink->FrameOf(kCommit), sink->FrameOf(kReloaded)), PeakRssKb());
    return 0;
}

int Compare(const std::string& work) {
    auto open = [](const std::vector<std::uint8_t>& bytes) {
        auto m = std::make_shared<AssetBundles::Manifest>();
        auto bundle = vanto::AssetBundle::LoadFromMemory(bytes).value_or(nullptr);
        m->LoadFromAssetbundle(bundle);
        // The manifest is still used after its bundle is unloaded here, hence the false.
        if (bundle) bundle->Unload(false);
        return m;
    };
    const auto local = open(ReadAll(work + "/streaming/AssetBundles/AssetBundles"));
    // The staged manifest is already open at this point, so the time and the memory rise cover
    // only reading, decoding and comparing the published one.
    const long before = CurrentRssKb();
    const auto t0 = Clock::now();
    const auto host = open(ReadAll(work + "/server/AssetBundles/AssetBundles"));
    const auto changed = local->CompareTo(host.get());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Prepare changed five data bundles, so fewer differences mean that the wrong files were
    // compared or one was not decoded.
    if (!local->manifest || !host->manifest || changed.size() < 5) {
        std::fprintf(stderr, "unexpected comparison: %zu changed\n", changed.size());
        return 1;
    }
    std::printf("%.3f %ld %ld\n", ms, PeakRssKb(), PeakRssKb() - before);
    return 0;
}

}  // namespace

// Each mode needs its exact number of arguments; anything else prints the usage and returns 2,
// apart from the 1 of a failed measurement.
int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 3 && a[0] == "prepare") return Prepare(a[1], std::stoi(a[2]));
    if (a.size() == 4 && (a[0] == "run" || a[0] == "start")) return Launch(a[1], a[2], std::stoi(a[3]), a[0] == "start");
    if (a.size() == 2 && a[0] == "compare") return Compare(a[1]);
    std::fprintf(stderr, "usage: zelua_manifest_bench prepare WORK BUNDLES | run|start WORK HOST:PORT FPS | compare WORK\n");
    return 2;
}
