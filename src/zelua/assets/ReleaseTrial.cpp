#include "zelua/assets/ReleaseTrial.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "vanto/core/Engine.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/log/Logger.h"

namespace AssetBundles {

namespace fs = std::filesystem;
using json = nlohmann::json;
using zelua::config::BuildUtils;
using zelua::log::Logger;

namespace {

constexpr const char* kRestoring = "ReleaseKept.restoring";
constexpr const char* kKeptIndex = "release.json";

// The running launch: set by AtLaunch, read by the start and the per-frame check.
struct RunState {
    bool started = false;  // the game's start ran cleanly on the release on trial
    double startedAt = 0;
};
RunState run;

fs::path Dir() {
    return AssetBundleUtility::GetPersistentDataPath("");
}
fs::path In(const fs::path& name) {
    return Dir() / name;
}
// Beside the bundles folder, not in it: nothing that looks through the stored bundles meets them.
fs::path Records() {
    fs::path bundles = Dir().lexically_normal();
    if (bundles.filename().empty()) bundles = bundles.parent_path();
    return bundles.parent_path() / ReleaseTrial::kRecordsFolder;
}
fs::path Rec(const fs::path& name) {
    return Records() / name;
}

void SyncDir(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Written whole and flushed before the rename, and the rename flushed too: after a power cut the file
// is either the old one or this.
bool WriteDurably(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".writing";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        Logger::LogError("ReleaseTrial;could not write " + path.string() + ": " + std::strerror(errno));
        fs::remove(tmp, ec);
        return false;
    }
    SyncDir(path.parent_path());
    return true;
}

std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

json LoadState() {
    const std::optional<std::string> text = ReadText(Rec(ReleaseTrial::kStateFile));
    if (!text) return json::object();
    json state = json::parse(*text, nullptr, false);
    if (!state.is_object()) {
        Logger::LogError("ReleaseTrial;" + std::string(ReleaseTrial::kStateFile) +
                         " does not read; starting afresh");
        return json::object();
    }
    return state;
}

// Every orderly end of the engine (a quit, a frame or time limit of the host, a closed window) ends the
// launch cleanly; only a kill or a crash skips it.
struct CleanExitService : vanto::EngineService {
    void OnShutdown() override { ReleaseTrial::OnCleanExit(); }
};

void SaveState(const json& state) {
    WriteDurably(Rec(ReleaseTrial::kStateFile), state.dump(1));
}

std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string StoredVersion() {
    std::string v = ReadText(In(BuildUtils::ResVersionFileName)).value_or("");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r' || v.back() == ' ')) v.pop_back();
    return v;
}

// The kept set's own record: which release it keeps and whether that release had a stored manifest.
std::optional<json> KeptIndex(const fs::path& kept) {
    const std::optional<std::string> text = ReadText(kept / kKeptIndex);
    if (!text) return std::nullopt;
    json j = json::parse(*text, nullptr, false);
    return j.is_object() ? std::optional<json>(j) : std::nullopt;
}

void RemoveAll(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

// Puts the kept release back: its files over the failed one's, the failed one's additions removed, its
// manifest and version. Every step can run again after a kill.
void Restore(const fs::path& kept, const json& index) {
    std::error_code ec;
    const fs::path files = kept / "files";
    if (fs::is_directory(files, ec)) {
        for (auto it = fs::recursive_directory_iterator(files, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec || !it->is_regular_file(ec)) continue;
            const fs::path to = Dir() / fs::relative(it->path(), files, ec);
            fs::create_directories(to.parent_path(), ec);
            ::rename(it->path().c_str(), to.c_str());
        }
    }
    const fs::path added = kept / "added";
    if (fs::is_directory(added, ec)) {
        for (auto it = fs::recursive_directory_iterator(added, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec || !it->is_regular_file(ec)) continue;
            fs::remove(Dir() / fs::relative(it->path(), added, ec), ec);
        }
    }
    const bool hadManifest = index.value("manifest", false);
    if (fs::is_regular_file(kept / "manifest", ec))
        ::rename((kept / "manifest").c_str(), In(BuildUtils::AssetBundlesName).c_str());
    else if (!hadManifest)
        fs::remove(In(BuildUtils::AssetBundlesName), ec);
    const std::string version = Str(index, "version");
    if (version.empty())
        fs::remove(In(BuildUtils::ResVersionFileName), ec);
    else
        WriteDurably(In(BuildUtils::ResVersionFileName), version);
    SyncDir(Dir());
}

// Without a kept set the packaged resources are what is left: every stored file goes.
void RestorePackaged() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Dir(), ec)) RemoveAll(e.path());
    SyncDir(Dir());
}

void RollBack(json& state) {
    const std::string failed = Str(state, "rollingBack");
    const std::string why = Str(state, "why");
    const fs::path kept = Rec(ReleaseTrial::kKeptFolder), restoring = Rec(kRestoring);
    std::error_code ec;
    if (fs::is_directory(kept, ec) && !fs::exists(restoring, ec)) ::rename(kept.c_str(), restoring.c_str());
    std::string running;
    bool packaged = true;
    if (const std::optional<json> index = KeptIndex(restoring)) {
        Restore(restoring, *index);
        running = Str(*index, "version");
        packaged = !index->value("manifest", false);
    } else {
        RestorePackaged();
    }
    state.erase("rollingBack");
    state.erase("trial");
    state.erase("failures");
    state.erase("why");
    state["refused"][failed] = why;
    state["rollback"] = {
        {"failed", failed}, {"running", running}, {"packaged", packaged}, {"why", why}, {"reported", false}};
    SaveState(state);
    RemoveAll(restoring);
    SyncDir(Records());
    Logger::LogWarning("ReleaseTrial;release " + failed + " failed twice on trial (" + why +
                       "); rolled back to " +
                       (packaged ? std::string("the packaged resources") : "release " + running));
}

void CountFailure(json& state, const std::string& why) {
    state["failures"] = state.value("failures", 0) + 1;
    state["why"] = why;
    SaveState(state);
    Logger::LogError("ReleaseTrial;launch of release " + Str(state, "trial") + " on trial failed (" +
                     std::to_string(state.value("failures", 0)) + " of " +
                     std::to_string(ReleaseTrial::kFailuresBeforeRollback) + "): " + why);
}

}  // namespace

void ReleaseTrial::AtLaunch() {
    run = {};
    if (vanto::Engine* engine = vanto::Engine::Current(); engine && !engine->GetService<CleanExitService>())
        engine->AddService(std::make_shared<CleanExitService>());
    std::error_code ec;
    if (!fs::is_directory(Records(), ec)) return;  // no release was ever on trial here
    // What writes cut short by a kill left (the files themselves are whole, old or new).
    for (const char* name : {ReleaseTrial::kStateFile, ReleaseTrial::kMarkerFile})
        fs::remove(Rec(std::string(name) + ".writing"), ec);
    fs::remove(In(std::string(BuildUtils::ResVersionFileName) + ".writing"), ec);
    json state = LoadState();
    if (!Str(state, "rollingBack").empty()) {
        RollBack(state);  // a kill cut the last one short
    } else if (fs::exists(Rec(kRestoring), ec)) {
        RemoveAll(Rec(kRestoring));  // a finished rollback whose clean-up was cut short
    }
    const std::string trial = Str(state, "trial");
    const std::optional<std::string> marker = ReadText(Rec(kMarkerFile));
    if (!trial.empty() && trial != StoredVersion()) {
        // The commit that was to install it was cut short: the installed release is what it was.
        state.erase("trial");
        state.erase("failures");
        state.erase("why");
        SaveState(state);
    } else if (!trial.empty() && marker && *marker == trial) {
        CountFailure(state, "the process ended before the release was confirmed");
    }
    if (marker) fs::remove(Rec(kMarkerFile), ec);
    if (!Str(state, "trial").empty() && state.value("failures", 0) >= kFailuresBeforeRollback) {
        state["rollingBack"] = Str(state, "trial");
        SaveState(state);
        RollBack(state);
    }
    if (const std::string onTrial = Str(state, "trial"); !onTrial.empty())
        WriteDurably(Rec(kMarkerFile), onTrial);
}

void ReleaseTrial::PrepareReplace(const std::string& installedVersion) {
    const fs::path kept = Rec(kKeptFolder);
    const std::optional<json> index = KeptIndex(kept);
    const bool installedOnTrial = OnTrial() == installedVersion;
    // On trial, the kept set (if any) is the last confirmed release, still needed; confirmed, a kept set
    // of the same release is one that a cut-short update began and still describes it.
    if (installedOnTrial || (index && Str(*index, "version") == installedVersion)) return;
    RemoveAll(kept);
    const fs::path fresh = Rec(std::string(kKeptFolder) + ".new");
    RemoveAll(fresh);
    std::error_code ec;
    fs::create_directories(fresh, ec);
    const fs::path manifest = In(BuildUtils::AssetBundlesName);
    const bool hasManifest = fs::is_regular_file(manifest, ec);
    // A copy, not a link: the manifest is small, and a link would follow a write in place.
    if (hasManifest && !WriteDurably(fresh / "manifest", ReadText(manifest).value_or(""))) {
        RemoveAll(fresh);
        return;
    }
    json j = {{"version", installedVersion}, {"manifest", hasManifest}};
    if (!WriteDurably(fresh / kKeptIndex, j.dump())) return;
    ::rename(fresh.c_str(), kept.c_str());
    SyncDir(Records());
}

void ReleaseTrial::KeepBeforeReplace(const std::string& name, const std::string& path) {
    const fs::path kept = Rec(kKeptFolder);
    std::error_code ec;
    if (!fs::is_directory(kept, ec)) return;
    const fs::path keptFile = kept / "files" / name, addedMark = kept / "added" / name;
    if (fs::exists(keptFile, ec) || fs::exists(addedMark, ec)) return;  // the kept release's form is held
    const fs::path entry = fs::is_regular_file(path, ec) ? keptFile : addedMark;
    fs::create_directories(entry.parent_path(), ec);
    // Flushed together (FlushKept) before the replacing renames.
    const bool ok = entry == keptFile ? ::link(path.c_str(), keptFile.c_str()) == 0
                                      : static_cast<bool>(std::ofstream(addedMark, std::ios::binary));
    if (!ok) Logger::LogError("ReleaseTrial;could not keep " + name + ": " + std::strerror(errno));
}

void ReleaseTrial::DropRecords() {
    run = {};
    RemoveAll(Records());
}

void ReleaseTrial::FlushKept() {
    std::error_code ec;
    const fs::path kept = Rec(kKeptFolder);
    if (!fs::is_directory(kept, ec)) return;
    for (auto it = fs::recursive_directory_iterator(kept, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!ec && it->is_directory(ec)) SyncDir(it->path());
    SyncDir(kept);
}

void ReleaseTrial::BeginTrial(const std::string& version) {
    RecordTrial(version);
    ResetRun();
}

void ReleaseTrial::RecordTrial(const std::string& version) {
    FlushKept();
    json state = LoadState();
    state["trial"] = version;
    state["failures"] = 0;
    state.erase("why");
    SaveState(state);
    WriteDurably(Rec(kMarkerFile), version);
}

void ReleaseTrial::ResetRun() { run = {}; }

void ReleaseTrial::OnGameStarted(const std::optional<std::string>& error) {
    json state = LoadState();
    if (Str(state, "trial").empty()) return;
    if (error) {
        CountFailure(state, *error);
        std::error_code ec;
        fs::remove(Rec(kMarkerFile), ec);  // counted already: the next start must not count it again
        return;
    }
    run.started = true;
    run.startedAt = vanto::Time::unscaledTime();
}

void ReleaseTrial::Tick() {
    if (!run.started) return;
    if (vanto::Time::unscaledTime() - run.startedAt >=
        zelua::config::BuildSettings::Current().ReleaseTrialSeconds())
        Confirm();
}

void ReleaseTrial::Confirm() {
    run = {};
    json state = LoadState();
    const std::string trial = Str(state, "trial");
    if (trial.empty()) return;
    state.erase("trial");
    state.erase("failures");
    state.erase("why");
    SaveState(state);
    std::error_code ec;
    fs::remove(Rec(kMarkerFile), ec);
    // The release it replaced is no longer a way back.
    RemoveAll(Rec(kKeptFolder));
    Logger::Log("ReleaseTrial;release " + trial + " confirmed");
}

void ReleaseTrial::OnCleanExit() {
    run = {};
    std::error_code ec;
    fs::remove(Rec(kMarkerFile), ec);
}

bool ReleaseTrial::IsRefused(const std::string& version) {
    const json state = LoadState();
    auto it = state.find("refused");
    return it != state.end() && it->is_object() && it->contains(version);
}

std::optional<std::string> ReleaseTrial::OnTrial() {
    const std::string trial = Str(LoadState(), "trial");
    return trial.empty() ? std::nullopt : std::optional<std::string>(trial);
}

std::optional<ReleaseTrial::Rollback> ReleaseTrial::LastRollback() {
    const json state = LoadState();
    auto it = state.find("rollback");
    if (it == state.end() || !it->is_object()) return std::nullopt;
    return Rollback{Str(*it, "failed"), Str(*it, "running"), Str(*it, "why")};
}

std::optional<ReleaseTrial::Rollback> ReleaseTrial::TakeUnreported() {
    json state = LoadState();
    auto it = state.find("rollback");
    if (it == state.end() || !it->is_object() || it->value("reported", true)) return std::nullopt;
    (*it)["reported"] = true;
    SaveState(state);
    return Rollback{Str(*it, "failed"), Str(*it, "running"), Str(*it, "why")};
}

}  // namespace AssetBundles
