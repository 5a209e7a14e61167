#include "player/PlayerSession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "pack/Check.h"
#include "player/Console.h"
#include "player/ConsoleLog.h"
#include "player/LiveReload.h"
#include "player/PlayerError.h"
#include "player/Profile.h"
#include "player/Screenshots.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/prefs/StoredPreferences.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/config/AssetBundleConfig.h"
#include "zelua/config/BuildUtils.h"
#include "zelua/config/GameConfig.h"
#include "zelua/lua/ZeluaManager.h"

using zelua::config::BuildUtils;

namespace zelua::player {

namespace fs = std::filesystem;

namespace {

// Keeps a file that cannot be opened (no value) apart from an empty one (an empty string).
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// --fresh empties a folder: never one that holds the game, the home folder or the file system root.
void CheckSafeToClear(const fs::path& dir, const std::vector<fs::path>& keep) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(dir), ec);
    const char* home = std::getenv("HOME");
    if (target == target.root_path() || (home && *home && target == fs::weakly_canonical(home, ec)))
        throw PlayerError(2, "refusing to clear " + target.string());
    for (const fs::path& k : keep) {
        if (k.empty()) continue;
        const fs::path inner = fs::weakly_canonical(fs::absolute(k), ec);
        const auto rel = inner.lexically_relative(target);
        if (!rel.empty() && *rel.begin() != "..")
            throw PlayerError(2, "refusing to clear " + target.string() + ": it holds " + inner.string());
    }
}

// A compile error of the check ("Lua/App/Shop.lua:4: ...") as the runtime words it: chunks are named
// by module path ("App/Shop.lua:4: ..."). nullopt for other findings.
std::optional<std::string> AsTheRuntimeSaysIt(const std::string& finding) {
    constexpr std::string_view folder = "Lua/";
    if (finding.compare(0, folder.size(), folder) != 0 || finding.find(".lua:") == std::string::npos)
        return std::nullopt;
    return finding.substr(folder.size());
}

// Saved preferences: the engine's preference file and the copies it keeps beside it.
bool IsSavedPreferences(const fs::path& entry) {
    const std::string name = entry.filename().string();
    const std::string_view prefs = vanto::PrefsStore::kDefaultFileName;
    return name.compare(0, prefs.size(), prefs) == 0;
}

// Empties `dir` but for the saved preferences (all of it with `all`).
void ClearWritableData(const fs::path& dir, bool all) {
    std::error_code ec;
    if (all || !fs::is_directory(dir, ec)) {
        fs::remove_all(dir, ec);
    } else {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (IsSavedPreferences(entry.path())) continue;
            fs::remove_all(entry.path(), ec);
            if (ec) break;
        }
    }
    if (ec) throw PlayerError(2, "cannot clear " + dir.string() + ": " + ec.message());
}

// A development run without an update server runs the folder: resources an earlier run with one
// downloaded into the writable data would be taken instead, so they are moved aside (kept for a look).
void SetAsideDownloads(const fs::path& persistent, const fs::path& packaged) {
    std::error_code ec;
    const std::string folder = AssetBundles::AssetBundleConfig::AssetBundlesFolderName;
    const fs::path downloads = persistent / folder;
    if (!fs::is_directory(downloads, ec)) return;
    const auto version = ReadText(downloads / BuildUtils::ResVersionFileName);
    const auto packagedVersion = ReadText(packaged / folder / BuildUtils::ResVersionFileName);
    // Every launch copies the version files and keeps decoded copies in ABTmp; anything else came with
    // an update, and so does a version above the packaged one.
    bool downloaded = version && packagedVersion && BuildUtils::CheckIsNewVersion(*packagedVersion, *version, false) > 0;
    for (const auto& entry : fs::directory_iterator(downloads, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "ABTmp" && name != BuildUtils::AppVersionFileName && name != BuildUtils::ResVersionFileName &&
            name != BuildUtils::NoticeVersionFileName)
            downloaded = true;
    }
    if (!downloaded) return;
    const fs::path aside = persistent / (folder + ".set-aside");
    fs::remove_all(aside, ec);
    fs::rename(downloads, aside, ec);
    if (ec) {
        std::fprintf(stderr, "zelua-player: cannot set aside the downloaded resources in %s: %s\n",
                     downloads.c_str(), ec.message().c_str());
        return;
    }
    std::printf("zelua-player: downloaded resources%s set aside in %s: without --update-host the game "
                "folder wins\n",
                version && !version->empty() ? (" " + *version).c_str() : "", aside.c_str());
    std::fflush(stdout);
}

// Lets the console close runs of repeated errors as frames go by.
class ConsoleFrames : public vanto::EngineService {
public:
    explicit ConsoleFrames(std::shared_ptr<ConsoleLog> console) : console_(std::move(console)) {}
    void OnFrameStart() override { console_->FrameStarted(); }

private:
    std::shared_ptr<ConsoleLog> console_;
};

}  // namespace

PlayerSession::PlayerSession() : strict_(std::make_shared<StrictTrip>()) {}
PlayerSession::~PlayerSession() = default;

void PlayerSession::Prepare(PlayerOptions& options) {
    if (!options.devGame.empty()) {
        const DevGame game = ResolveDevGame(options);
        // What would fail later, said once before the run; --strict ends the run on it.
        const auto checked = pack::Check({game.packageDir, game.updateHost.has_value(), game.rulesFile});
        for (const auto& finding : checked.findings) {
            std::fprintf(stderr, "zelua-player: %s%s\n",
                         finding.error ? "" : "warning: ", finding.text.c_str());
            if (auto told = AsTheRuntimeSaysIt(finding.text)) alreadyReported_.push_back(*told);
        }
        if (options.strict && checked.HasErrors())
            throw PlayerError(kStrictExitCode,
                              "the game folder has problems (above); --strict ends the run before the game starts");
        try {
            BuildDevGame(game);
            StageDevGame(game);
        } catch (const PlayerError& e) {
            throw PlayerError(1, "the game folder " + game.gameDir + " does not build: " + e.what());
        }
        std::printf("zelua-player: running %s from its folder (channel %s%s); saved changes are reloaded\n",
                    game.gameDir.c_str(), game.channel.c_str(),
                    game.updateHost ? (", update server " + *game.updateHost).c_str() : ", no update flow");
        std::fflush(stdout);
        options.streamingAssets = game.streamingDir;
        options.persistentData = game.persistentDir;
        if (options.logLevel.empty()) options.logLevel = "info";
        dev_ = game;
    }
    if (options.fresh) {
        const std::vector<fs::path> keep = {options.streamingAssets, options.devGame, fs::current_path()};
        CheckSafeToClear(options.persistentData, keep);
        ClearWritableData(options.persistentData, options.freshAll);
    }
    if (dev_ && !dev_->updateHost) SetAsideDownloads(options.persistentData, options.streamingAssets);
}

void PlayerSession::ReportWritableData() {
    const auto writable = ReadText(AssetBundles::AssetBundleUtility::GetPersistentDataPath(
        BuildUtils::ResVersionFileName));
    const auto packaged = ReadText(fs::path(vanto::Application::packagedPath()) / BuildUtils::AssetBundlesName /
                                   BuildUtils::ResVersionFileName);
    if (!writable || !packaged || writable->empty()) return;
    // The order of the arguments matters: packaged first, writable second, with a positive result
    // read as the second being newer.
    if (BuildUtils::CheckIsNewVersion(*packaged, *writable, false) > 0)
        std::printf("zelua-player: the writable data holds resources %s, newer than the packaged %s; its "
                    "downloaded bundles are used instead of the packaged ones (--fresh clears them)\n",
                    writable->c_str(), packaged->c_str());
    std::fflush(stdout);
}

void PlayerSession::InstallConsole(const PlayerOptions& options) {
    const LogLevel level = ParseLogLevel(options.logLevel).value_or(LogLevel::Debug);
    console_ = std::make_shared<ConsoleLog>(stdout, level);
    console_->SetAlreadyReported(alreadyReported_);
    auto trip = strict_;
    const bool strict = options.strict;
    PlayerSession* self = this;
    console_->onScriptError = [trip, strict, self](const std::string& text) {
        // The quit's exit status is the run's: nothing after the run overrides it.
        if (strict && !trip->tripped.exchange(true)) {
            vanto::Application::Quit(kStrictExitCode);
            // 1-based, as --screenshot-frame counts; the frame counter is read on its own thread only.
            auto note = [trip] { trip->errorFrame.store(vanto::Time::frameCount() + 1); };
            if (vanto::MainThread::IsMainThread())
                note();
            else
                vanto::MainThread::Post(note);
        }
        vanto::MainThread::Post([self, text] {
            if (self->showErrorOverlay) self->showErrorOverlay(text);
        });
    };
    vanto::Debug::AddSink(console_);
}

void PlayerSession::Attach(vanto::Engine&, const PlayerOptions& options) {
    if (dev_) {
        // A development run skips the update flow unless it is pointed at an update server.
        if (!dev_->updateHost) NSGameConfig::GameConfig::set_m_bHotUpdate(false);
        vanto::GameObject* go = vanto::GameObject::Create("ZeluaPlayerLiveReload");
        vanto::Object::DontDestroyOnLoad(go);
        reload_ = go->AddComponent<LiveReload>();
        if (!reload_->Watch(*dev_))
            std::fprintf(stderr, "zelua-player: cannot watch %s; live reload is off\n", dev_->packageDir.c_str());
        reload_->onRecovered = [this] {
            if (clearErrorOverlay) clearErrorOverlay();
        };
        reload_->onFolderChanged = [console = console_] {
            if (console) console->SetAlreadyReported({});
        };
    }
    if (!options.profileFile.empty()) {
        profile_ = std::make_unique<ProfileWriter>(options.profileFile);
        if (!profile_->ok()) throw PlayerError(2, "cannot write the profile " + options.profileFile);
    }
    if (console_) vanto::Engine::Current()->AddService(std::make_shared<ConsoleFrames>(console_));
    if (options.console) vanto::Engine::Current()->AddService(std::make_shared<LuaConsole>());
    if (options.screenshotEvery > 0) {
        std::error_code ec;
        fs::create_directories(options.screenshotDir, ec);
        if (!fs::is_directory(options.screenshotDir, ec))
            throw PlayerError(2, "cannot create the screenshot folder " + options.screenshotDir);
        vanto::GameObject* go = vanto::GameObject::Create("ZeluaPlayerScreenshots");
        vanto::Object::DontDestroyOnLoad(go);
        auto* shots = go->AddComponent<ScreenshotEvery>();
        shots->every = options.screenshotEvery;
        shots->dir = options.screenshotDir;
    }
}

void PlayerSession::Finish() {
    profile_.reset();
    if (console_) console_->Flush();
    // How soon --strict took effect, in frames, which a slow machine does not change.
    if (const int frame = strict_->errorFrame.load())
        std::printf(
            "zelua-player: --strict: the script error came in frame %d, the run ended after frame %d\n",
            frame, vanto::Time::frameCount());
    std::fflush(stdout);
    if (dev_) lua::ZeluaManager::scriptSource = nullptr;
}

}  // namespace zelua::player
