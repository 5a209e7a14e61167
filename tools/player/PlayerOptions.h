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
    std::string screenshotFile;  // empty: no screenshot
    int screenshotFrame = 0;     // 0: when the run ends; N: at the end of frame N (1-based)
    std::string outputPath;      // --lua-annotations DIR, --lua-api-doc FILE
    bool window = false;         // show the game in a desktop window instead of headless
    int screenWidth = 1080;      // --resolution WxH: the game's screen in both modes
    int screenHeight = 2400;
};

// ListBindings: print the full name of every type scripts reach and exit. LuaAnnotations: write the
// annotation files into outputPath. LuaApiDoc: write the generated part of the API document outputPath.
enum class ParseResult { Ok, Help, ListBindings, LuaAnnotations, LuaApiDoc, Error };

ParseResult ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error);
std::string PlayerUsage();

}  // namespace zelua::player
