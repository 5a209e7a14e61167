/*
 * Keeps the process-wide settings behind Application, Screen and SystemInfo in one AppState, which
 * S() creates on first use. The setters store values for later getters and change nothing in the
 * operating system; the host name, system version and memory size are instead asked of the system
 * on each call. AppState has no lock, so callers must keep its use to one thread or order it
 * themselves. The quit request lives apart in two atomics for that reason.
 */
#include "vanto/core/Application.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace vanto {

namespace {

// These defaults hold until a setter runs and return on Reset; the four paths start out empty.
struct AppState {
    std::string writablePath;
    std::string packagedPath;
    std::string dataPath;
    std::string cachePath;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool isEditor = false;
    bool isBatchMode = true;
    std::string version = "1.0.0";
    std::string identifier = "com.zelua.game";
    std::string productName = "Zelua";
    int targetFrameRate = -1;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool focused = true;
    bool paused = false;
    int screenWidth = 1080;
    int screenHeight = 2400;
    // A zero size means no safe area has been set, and Screen::safeArea then answers with the
    // whole screen.
    Rect safeArea{};
    float dpi = 420;
    std::string deviceId = "zelua-desktop-device";
    std::string deviceModel = "Vanto Desktop";
};

AppState& S() {
    // A function-local static is built on the first call, so code that runs during static
    // initialization can already use it.
    static AppState s;
    return s;
}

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
    // Assigning in place keeps references from the path getters valid, though they now read as
    // empty. The quit atomics are outside AppState and need their own clearing.
    S() = AppState{};
    ClearQuitRequest();
}

int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
void Screen::SetResolution(int width, int height) {
    // The safe area is left as it is; an unset one follows the new size by itself.
    S().screenWidth = width;
    S().screenHeight = height;
}
Rect Screen::safeArea() {
    const Rect& r = S().safeArea;
    if (r.width <= 0 || r.height <= 0)
        return Rect{0, 0, static_cast<float>(S().screenWidth), static_cast<float>(S().screenHeight)};
    return r;
}
void Screen::set_safeArea(Rect r) { S().safeArea = r; }
float Screen::dpi() { return S().dpi; }
void Screen::set_dpi(float dpi) { S().dpi = dpi; }

std::string SystemInfo::deviceIdentifier() { return S().deviceId; }
void SystemInfo::set_deviceIdentifier(std::string id) { S().deviceId = std::move(id); }
std::string SystemInfo::deviceModel() { return S().deviceModel; }
void SystemInfo::set_deviceModel(std::string model) { S().deviceModel = std::move(model); }
std::string SystemInfo::deviceName() {
    char buf[256] = {0};
    // The zeroed buffer and the length of 255 leave a final zero byte, so even a cut-off host name
    // is terminated.
    if (gethostname(buf, sizeof(buf) - 1) != 0) return "localhost";
    return buf;
}
std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}
int SystemInfo::systemMemorySize() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it can't supply; the result is then 0, meaning unknown.
    if (pages <= 0 || size <= 0) return 0;
    // Widening before the multiplication keeps the byte count from overflowing where long has 32
    // bits. 2097152 pages of 4096 bytes give 8192 MiB.
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
}

}  // namespace vanto
