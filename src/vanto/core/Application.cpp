#include "vanto/core/Application.h"

#include <atomic>
#include <mutex>

#include "vanto/core/AppState.h"

namespace vanto {

namespace detail {

AppState& AppStateNow() {
    static AppState s;
    return s;
}

}  // namespace detail

namespace {

detail::AppState& S() { return detail::AppStateNow(); }

// Quit may be requested from any thread (a desktop activity, a signal handler's helper thread).
std::atomic<bool> g_quit{false};
std::atomic<int> g_exitCode{0};

}  // namespace

// The path getters return references into the shared state, so a later setter or Reset changes
// what a held reference shows. Copy the string to keep the value.
const std::string& Application::writablePath() { return S().writablePath; }
void Application::set_writablePath(std::string p) { S().writablePath = std::move(p); }
const std::string& Application::packagedPath() { return S().packagedPath; }
void Application::set_packagedPath(std::string p) { S().packagedPath = std::move(p); }
const std::string& Application::dataPath() { return S().dataPath; }
void Application::set_dataPath(std::string p) { S().dataPath = std::move(p); }
const std::string& Application::cachePath() { return S().cachePath; }
void Application::set_cachePath(std::string p) { S().cachePath = std::move(p); }

RuntimePlatform Application::platform() { return S().platform; }
void Application::set_platform(RuntimePlatform p) { S().platform = p; }
bool Application::isEditor() { return S().isEditor; }
void Application::set_isEditor(bool v) { S().isEditor = v; }
bool Application::isBatchMode() { return S().isBatchMode; }
void Application::set_isBatchMode(bool v) { S().isBatchMode = v; }
bool Application::isMobilePlatform() {
    // Worked out from the platform on each call, so it follows set_platform.
    return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}

// Unlike the paths, this returns a copy that later changes don't affect.
std::string Application::version() { return S().version; }
void Application::set_version(std::string v) { S().version = std::move(v); }
std::string Application::identifier() { return S().identifier; }
void Application::set_identifier(std::string v) { S().identifier = std::move(v); }
std::string Application::productName() { return S().productName; }
void Application::set_productName(std::string v) { S().productName = std::move(v); }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { S().targetFrameRate = fps; }

NetworkReachability Application::internetReachability() { return S().reachability; }
void Application::set_internetReachability(NetworkReachability r) { S().reachability = r; }

bool Application::isFocused() { return S().focused; }
bool Application::isPaused() { return S().paused; }
void Application::set_isFocused(bool v) { S().focused = v; }
void Application::set_isPaused(bool v) { S().paused = v; }

void Application::Quit(int exitCode) {
    // The code is stored before the flag, so a thread that sees the request also finds its exit
    // code. Nothing stops here: the running loop has to poll quitRequested. If Quit is called
    // again, the later code replaces the earlier one.
    g_exitCode.store(exitCode);
    g_quit.store(true);
}
bool Application::quitRequested() { return g_quit.load(); }
int Application::exitCode() { return g_exitCode.load(); }
void Application::ClearQuitRequest() {
    g_quit.store(false);
    g_exitCode.store(0);
}

void Application::Reset() {
    S() = detail::AppState{};
    ClearQuitRequest();
}

}  // namespace vanto
