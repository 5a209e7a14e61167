#include "player/PlayerHost.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "vanto/audio/AudioService.h"
#include "vanto/base/Path.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/core/Object.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/runtime/Runtime.h"
#include "vanto/ui/EventSystem.h"
#include "player/AudioDevice.h"
#include "player/DesktopActivity.h"
#include "player/PlayerError.h"
#include "player/PlayerOptions.h"
#include "player/PlayerSession.h"
#include "player/Screenshots.h"
#include "player/TerminalUi.h"
#include "player/PlayerWindow.h"
#include "vanto/android/Activity.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/crypto/CryptoPrefs.h"
#include "zelua/launch/LaunchScene.h"

namespace zelua::player {

namespace fs = std::filesystem;

namespace {

// Takes the screenshot at the end of the chosen frame (after every update, as a frame is drawn).
class ScreenshotAtFrame : public vanto::Behaviour {
  public:
    std::string path;
    // Counted from 1: frame 1 is the one in which frameCount is 0.
    int frame = 0;
    bool taken = false;

  protected:
    void LateUpdate() override {
        if (!taken && vanto::Time::frameCount() + 1 == frame) {
            // Set before writing, so a failed write is not tried again and the end of the run does
            // not report the frame as never reached.
            taken = true;
            if (!WriteScreenshot(path)) return;
            std::printf("zelua-player: screenshot of frame %d written to %s\n", vanto::Time::frameCount() + 1,
                        path.c_str());
            // Output to a pipe or file is buffered, so without this the line could show up much
            // later.
            std::fflush(stdout);
        }
    }
};

// Clicks a screen point once, in the first frame in which something there takes clicks.
class ClickWhenClickable : public vanto::Behaviour {
  public:
    vanto::Vector2 point;
    bool clicked = false;

  protected:
    void Update() override {
        if (clicked) return;
        // Only the front hit is asked for a click handler. Something unclickable on top therefore
        // makes this wait and try again next frame.
        auto hits = vanto::ui::EventSystem::RaycastAll(point);
        vanto::GameObject* target =
            hits.empty() ? nullptr : vanto::ui::GetEventHandler<vanto::ui::IPointerClickHandler>(hits.front().gameObject);
        if (!target) return;
        clicked = true;
        std::printf("zelua-player: clicking %s at %g,%g\n", target->name().c_str(), point.x, point.y);
        std::fflush(stdout);
        // The target served as the test and for the printed name; the click itself goes by the
        // point.
        vanto::ui::EventSystem::Click(point);
    }
};

// Draws the progress bar and answers the notices once per frame.
class TerminalService : public vanto::EngineService {
public:
    explicit TerminalService(std::optional<int> autoClick) : ui_(autoClick) {}
    void OnWebPhase() override { ui_.Frame(); }

private:
    TerminalUi ui_;
};

// One player at a time on a writable folder: two would update at once and remove each other's downloads.
// The lock is held until the process ends. A folder that cannot be written stops the run here, before
// the launch waits on files it can never store.
void LockWritableData(const std::string& dir) {
    const std::string path = (fs::path(dir) / kLockFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PlayerError(kReadOnlyExitCode, "the writable data directory " + dir + " cannot be written: " +
                                           std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (err != EWOULDBLOCK)
            throw PlayerError(kReadOnlyExitCode, "cannot lock the writable data directory " + dir + ": " + std::strerror(err));
        const std::string holder = n > 0 ? " (process " + std::string(pid, static_cast<size_t>(n)) + ")" : "";
        throw PlayerError(kInUseExitCode, "the writable data directory " + dir + " is in use by another player" + holder +
                                        "; give this one its own with --persistent-data");
    }
    const std::string self = std::to_string(::getpid());
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, self.data(), self.size(), 0) != static_cast<ssize_t>(self.size())) {
        const int err = errno;
        ::close(fd);
        throw PlayerError(kReadOnlyExitCode, "the writable data directory " + dir + " cannot be written: " + std::strerror(err));
    }
    // The descriptor stays open: closing it would release the lock.
}

// The run's folders exist, the writable one is ours, and the engine's application paths point at them.
void PrepareFolders(const PlayerOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(options.streamingAssets, ec))
        throw PlayerError(2, "packaged resources directory not found: " + options.streamingAssets);
    fs::create_directories(options.persistentData, ec);
    if (!fs::is_directory(options.persistentData, ec))
        throw PlayerError(2, "cannot create the writable data directory: " + options.persistentData);
    LockWritableData(options.persistentData);
}

// Returns the packaged resources' absolute path.
std::string SetApplicationPaths(const PlayerOptions& options) {
    std::string streaming = fs::absolute(options.streamingAssets).lexically_normal().string();
    std::string persistent = fs::absolute(options.persistentData).lexically_normal().string();
    while (streaming.size() > 1 && streaming.back() == '/') streaming.pop_back();
    while (persistent.size() > 1 && persistent.back() == '/') persistent.pop_back();
    vanto::Application::set_packagedPath(streaming);
    vanto::Application::set_writablePath(persistent);
    vanto::Application::set_dataPath(fs::path(streaming).parent_path().string());
    vanto::Application::set_cachePath(vanto::path::Combine(persistent, "Cache"));
    if (!options.deviceId.empty()) vanto::SystemInfo::set_deviceIdentifier(options.deviceId);
    vanto::Screen::SetResolution(options.screenWidth, options.screenHeight);
    vanto::Application::set_isBatchMode(!options.window);
    return streaming;
}

void LoadSettings(const PlayerOptions& options, const std::string& streaming) {
    const std::string settingsPath = options.settingsFile.empty()
                                         ? vanto::path::Combine(streaming, config::BuildSettings::kDefaultRelativePath)
                                         : options.settingsFile;
    auto loaded = config::BuildSettings::LoadFile(settingsPath);
    if (!loaded) throw PlayerError(1, loaded.reason());
    config::BuildSettings::SetCurrent(std::move(loaded).value());
    const auto& settings = config::BuildSettings::Current();
    App::Crypto::CryptoPrefs::Configure(settings.CryptoPrefsKey(), settings.CryptoPrefsIV());
}

// The sound mix and log files, opened before the run so that a bad path ends it at once.
void OpenOutputFiles(const PlayerOptions& options) {
    if (!options.audioOut.empty() && !std::ofstream(options.audioOut, std::ios::binary | std::ios::trunc))
        throw PlayerError(2, "cannot write the sound mix to " + options.audioOut);
    if (!options.logFile.empty()) {
        auto sink = vanto::StreamLogSink::OpenFile(options.logFile);
        if (!sink) throw PlayerError(2, "cannot open the log file: " + options.logFile);
        vanto::Debug::AddSink(sink);
    }
}

// The window titled after the game: its source folder in a --dev run, else the staged game's folder.
std::shared_ptr<PlayerWindow> OpenWindow(const PlayerOptions& options, bool dev, const std::string& streaming) {
    PlayerWindow::Options wo;
    wo.gameWidth = options.screenWidth;
    wo.gameHeight = options.screenHeight;
    wo.title = "zelua-player - " + (dev ? fs::path(options.devGame).lexically_normal().filename().string()
                                        : fs::path(streaming).parent_path().filename().string());
    auto window = PlayerWindow::Open(wo);
    vanto::Debug::Log("window: presenting through " + window->presentationName());
    return window;
}

// Sound from the first frame on, so that the written mix starts with the run.
void InstallSound(vanto::Runtime& runtime, const std::shared_ptr<PlayerWindow>& window, const PlayerOptions& options) {
    if (!window && options.audioOut.empty()) return;
    vanto::audio::AudioService::Options ao;
    ao.wavPath = options.audioOut;
    if (window) ao.device = MakeSdlAudioDevice();
    vanto::audio::AudioService::Install(runtime.engine(), std::move(ao));
}

// The terminal's progress bar and notices, and the window with the script errors shown on it.
void InstallFaces(vanto::Runtime& runtime, const std::shared_ptr<PlayerWindow>& window, const PlayerOptions& options,
                  PlayerSession& session) {
    runtime.engine().AddService(std::make_shared<TerminalService>(options.autoClick));
    if (!window) return;
    runtime.engine().AddService(window);
    // A script error stays on the game until the next successful reload.
    session.showErrorOverlay = [w = window.get()](const std::string& text) { w->SetErrorOverlay(text); };
    session.clearErrorOverlay = [w = window.get()] { w->ClearErrorOverlay(); };
}

// --screenshot-frame and --click: objects of their own that live through scene loads.
ScreenshotAtFrame* AddScriptedInput(const PlayerOptions& options) {
    ScreenshotAtFrame* shot = nullptr;
    if (!options.screenshotFile.empty() && options.screenshotFrame > 0) {
        vanto::GameObject* go = vanto::GameObject::Create("ZeluaPlayerScreenshot");
        vanto::Object::DontDestroyOnLoad(go);
        shot = go->AddComponent<ScreenshotAtFrame>();
        shot->path = options.screenshotFile;
        shot->frame = options.screenshotFrame;
    }
    if (options.click) {
        vanto::GameObject* go = vanto::GameObject::Create("ZeluaPlayerClick");
        vanto::Object::DontDestroyOnLoad(go);
        go->AddComponent<ClickWhenClickable>()->point = {options.click->first, options.click->second};
    }
    return shot;
}

// What the run leaves behind: the sound mix closed and told of, the end-of-run screenshot.
void WriteRunOutputs(vanto::Engine& engine, const PlayerOptions& options, ScreenshotAtFrame* shot) {
    if (auto* sound = engine.GetService<vanto::audio::AudioService>(); sound && !options.audioOut.empty()) {
        sound->Close();
        std::printf("zelua-player: sound mix of %.3f s written to %s\n", sound->time(), options.audioOut.c_str());
        std::fflush(stdout);
    }
    if (!options.screenshotFile.empty()) {
        if (options.screenshotFrame == 0)
            WriteScreenshot(options.screenshotFile);
        else if (!vanto::Object::IsNull(shot) && !shot->taken)
            std::fprintf(stderr, "zelua-player: the run ended before frame %d; no screenshot written\n",
                         options.screenshotFrame);
    }
}

// The one place the exit status is decided: a quit carries its own (--strict quits with its code).
int ExitCodeOf(vanto::Engine::RunResult result) {
    switch (result) {
        case vanto::Engine::RunResult::Timeout:
            return 3;
        case vanto::Engine::RunResult::Quit:
            return vanto::Application::exitCode();
        case vanto::Engine::RunResult::MaxFrames:
            return 0;
    }
    return 0;
}

}  // namespace

int RunPlayer(const PlayerOptions& given) {
    // Before anything else runs: a window that cannot open ends the run at once.
    if (given.window && !DisplayAvailable()) throw PlayerError(2, kNoDisplayMessage);
    PlayerOptions options = given;
    PlayerSession session;
    session.Prepare(options);
    PrepareFolders(options);
    const std::string streaming = SetApplicationPaths(options);
    LoadSettings(options, streaming);
    session.InstallConsole(options);
    session.ReportWritableData();
    OpenOutputFiles(options);
    std::shared_ptr<PlayerWindow> window;
    if (options.window) window = OpenWindow(options, !given.devGame.empty(), streaming);

    zelua::launch::InstallFrameworkServices();
    vanto::RuntimeOptions ro;
    ro.clock = std::make_unique<vanto::RealClock>();
    ro.firstScene = "Launch";
    vanto::Runtime runtime(std::move(ro));
    zelua::launch::RegisterLaunchScene(runtime.engine(), "Launch");
    InstallSound(runtime, window, options);
    auto activity = std::make_shared<DesktopActivity>();
    vanto::android::AndroidPlayer::set_currentActivity(activity);
    InstallFaces(runtime, window, options, session);
    session.Attach(runtime.engine(), options);
    ScreenshotAtFrame* shot = AddScriptedInput(options);
    const auto result = runtime.engine().Run(options.maxFrames, options.timeoutSeconds, options.fps);
    WriteRunOutputs(runtime.engine(), options, shot);
    vanto::android::AndroidPlayer::set_currentActivity(nullptr);
    if (activity->restartRequested()) return kRestartExitCode;
    session.Finish();
    return ExitCodeOf(result);
}

}  // namespace zelua::player
