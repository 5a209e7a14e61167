#pragma once
// The process-wide values behind Application, Screen and SystemInfo, kept in one place so that
// Application::Reset restores all of them at once. Internal to the engine core.
#include <string>

#include "vanto/core/Application.h"
#include "vanto/core/Math.h"

namespace vanto::detail {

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
    Rect safeArea{};
    float dpi = 420;
    std::string deviceId = "zelua-desktop-device";
    std::string deviceModel = "Vanto Desktop";
};

AppState& AppStateNow();

}  // namespace vanto::detail
