#pragma once
// Application information (with the screen and device information, which most users want with it).
// Plain process-wide state: the player fills it from its command line, tests set what they need.
#include <string>

#include "vanto/core/Math.h"
#include "vanto/core/Screen.h"
#include "vanto/core/SystemInfo.h"

namespace vanto {

// Numbering follows the usual engine convention (scripts compare platforms as integers).
enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    // The writable data directory.
    static const std::string& writablePath();
    static void set_writablePath(std::string path);
    // The packaged resources directory.
    static const std::string& packagedPath();
    static void set_packagedPath(std::string path);
    // The application's own data folder (the folder above the packaged resources).
    static const std::string& dataPath();
    static void set_dataPath(std::string path);
    static const std::string& cachePath();
    static void set_cachePath(std::string path);

    static RuntimePlatform platform();
    static void set_platform(RuntimePlatform p);
    static bool isEditor();
    static void set_isEditor(bool v);
    static bool isMobilePlatform();
    // Running without a screen anyone looks at (the headless player, tests); false while a window
    // shows the game.
    static bool isBatchMode();
    static void set_isBatchMode(bool v);

    static std::string version();
    static void set_version(std::string v);
    static std::string identifier();
    static void set_identifier(std::string v);
    static std::string productName();
    static void set_productName(std::string v);

    // -1 means the platform default.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);

    static NetworkReachability internetReachability();
    static void set_internetReachability(NetworkReachability r);

    static bool isFocused();
    static bool isPaused();

    // Asks the running engine to stop after the current frame (the engine raises the quit hooks).
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static void ClearQuitRequest();

    // Restores every value to its default (a fresh process).
    static void Reset();

    // Engine-facing: focus and pause changes are raised to behaviours by the engine.
    static void set_isFocused(bool v);
    static void set_isPaused(bool v);
};

}  // namespace vanto
