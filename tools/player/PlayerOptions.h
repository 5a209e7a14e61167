#pragma once
// Command line of zelua-player.
#include <optional>
#include <string>
#include <vector>

namespace zelua::player {

struct PlayerOptions {
    std::string streamingAssets;
    std::string persistentData;
    std::string settingsFile;  // empty: AssetBundles/zelua_settings.json in the packaged resources
    std::string deviceId;
    int maxFrames = 0;         // 0: no limit
    double timeoutSeconds = 0; // 0: no limit
    int fps = 0;               // 0: the rate the framework sets
    std::optional<int> autoClick;
    std::optional<std::pair<float, float>> click;  // --click X,Y: screen pixels from the bottom left
    std::string logFile;
    std::string audioOut;        // --audio-out FILE.wav: also write the sound mix there
    std::string screenshotFile;  // empty: no screenshot
    int screenshotFrame = 0;     // 0: when the run ends; N: at the end of frame N (1-based)
    std::string outputPath;      // --lua-annotations DIR, --lua-api-doc FILE
    bool window = false;         // show the game in a desktop window instead of headless
    int screenWidth = 1080;      // --resolution WxH: the game's screen in both modes
    int screenHeight = 2400;

    // The game developer's loop.
    std::string devGame;         // --dev GAME_DIR: run from the source folder, with live reload
    std::string channel;         // --channel NAME (with --dev; default Official)
    std::string updateHost;      // --update-host HOST:PORT (with --dev): run the update flow against it
    bool fresh = false;          // --fresh: clear the writable data first, saved preferences kept
    bool freshAll = false;       // --fresh=all: the saved preferences too
    bool strict = false;         // --strict: end with exit status 4 at the first script error
    std::string logLevel;        // --log-level error|warning|info|debug; empty: info with --dev, else debug
    std::string profileFile;     // --profile FILE
    bool console = false;        // --console
    int screenshotEvery = 0;     // --screenshot-every N DIR
    std::string screenshotDir;
};

// The exit status of a run that --strict ended at a script error.
constexpr int kStrictExitCode = 4;
// The exit status when another player holds the writable data directory, and when it cannot be written.
constexpr int kInUseExitCode = 5;
constexpr int kReadOnlyExitCode = 6;
// Inside the writable data directory: held locked by the player that uses it.
constexpr const char* kLockFileName = "zelua-player.lock";

// ListBindings: print the full name of every type scripts reach and exit. LuaAnnotations: write the
// annotation files into outputPath. LuaApiDoc: write the generated part of the API document outputPath.
enum class ParseResult { Ok, Help, ListBindings, LuaAnnotations, LuaApiDoc };

// Throws PlayerUsageError for a command line that cannot be run.
ParseResult ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out);
std::string PlayerUsage();

}  // namespace zelua::player
