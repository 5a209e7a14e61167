#include "player/PlayerOptions.h"

#include <cstdio>

#include "player/ConsoleLog.h"
#include "vanto/base/Text.h"

namespace zelua::player {

std::string PlayerUsage() {
    return "usage: zelua-player --streaming-assets DIR --persistent-data DIR [options]\n"
           "       zelua-player --dev GAME_DIR [options]\n"
           "\n"
           "Runs the game on the reference engine in real time and prints every engine-log line.\n"
           "\n"
           "  --dev GAME_DIR           run the game straight from its source folder (a folder made by\n"
           "                           zelua-pack new, or a package folder), packed on the fly by the\n"
           "                           same rules as a build, with live reload of changed files; the\n"
           "                           writable data defaults to GAME_DIR/.zelua/data\n"
           "  --channel NAME           the channel of a --dev run (default Official)\n"
           "  --update-host HOST:PORT  with --dev: run the hot update against this update server\n"
           "                           (without it the update flow is skipped and resources an\n"
           "                           earlier update downloaded are set aside: the folder wins)\n"
           "  --fresh                  clear the writable data directory before starting, keeping the\n"
           "                           saved preferences (--fresh=all clears them too)\n"
           "  --strict                 end at the first script error, after printing it (exit 4)\n"
           "  --log-level LEVEL        error, warning, info (no framework trace lines) or debug\n"
           "                           (everything); the console only, --log keeps every line\n"
           "                           (default: info with --dev, debug otherwise)\n"
           "  --profile FILE           write each frame's phases as Trace Event JSON (Perfetto,\n"
           "                           chrome://tracing)\n"
           "  --console                run Lua lines typed on the terminal in the game, printing results\n"
           "  --screenshot-every N DIR write DIR/frame-NNNNNN.png at the end of every Nth frame\n"
           "  --streaming-assets DIR   packaged resources directory (holds AssetBundles/)\n"
           "  --persistent-data DIR    writable data directory (created when absent)\n"
           "  --settings FILE          build settings file (default: DIR/AssetBundles/zelua_settings.json\n"
           "                           of the packaged resources)\n"
           "  --device-id ID           device identifier the game sees\n"
           "  --max-frames N           stop after N frames (exit 0)\n"
           "  --timeout SECONDS        stop after this much real time (exit 3)\n"
           "  --fps N                  pace frames at N per second instead of the game's target rate\n"
           "  --auto-click INDEX       answer every prompt by clicking its button INDEX (0-based; a\n"
           "                           one-button prompt by its only button)\n"
           "  --click X,Y              click the screen point (pixels from the bottom left) once, as soon\n"
           "                           as something there takes clicks\n"
           "  --log FILE               also append every engine-log line to FILE\n"
           "  --audio-out FILE         write the game's sound mix to FILE as a WAV file (16-bit stereo,\n"
           "                           44100 Hz, from the first frame on); headless the mix is made\n"
           "                           all the same, in a window it is what went to the sound device\n"
           "  --screenshot FILE        write the rendered screen as PNG to FILE (when the run ends, or\n"
           "                           at --screenshot-frame)\n"
           "  --screenshot-frame N     take the screenshot at the end of frame N (1-based)\n"
           "  --window                 show the game in a desktop window with mouse, touch and keyboard\n"
           "                           input (needs a display; F3 shows frame statistics)\n"
           "  --resolution WxH         the game's screen size in pixels (default 1080x2400)\n"
           "  --list-bindings          print the full name of every type scripts reach, one per line\n"
           "  --lua-annotations DIR    write Lua language-server annotation files of every bound type\n"
           "  --lua-api-doc FILE       write the bound-type reference between the markers of FILE\n"
           "  --help                   show this text\n"
           "\n"
           "Exit codes: 0 when the game quits (or its window is closed) or at --max-frames, 1 when the\n"
           "settings cannot be used (or a --dev game folder does not build), 2 on bad arguments or when\n"
           "--window finds no display, 3 at --timeout, 4 when --strict ended the run at a script error, 5 when\n"
           "another player is using the writable data directory, 6 when it cannot be written.\n";
}

ParseResult ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error) {
    auto value = [&](size_t& i, const std::string& flag, std::string& dest) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        dest = args[++i];
        return true;
    };
    auto positiveInt = [&](size_t& i, const std::string& flag, int minValue, int& dest) {
        std::string text;
        if (!value(i, flag, text)) return false;
        auto n = vanto::text::ParseInt32(text);
        if (!n || *n < minValue) {
            error = flag + " takes a whole number of at least " + std::to_string(minValue) + ", not '" + text + "'";
            return false;
        }
        dest = *n;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--list-bindings") return ParseResult::ListBindings;
        if (a == "--lua-annotations" || a == "--lua-api-doc") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return ParseResult::Error;
            }
            out.outputPath = args[i + 1];
            return a == "--lua-annotations" ? ParseResult::LuaAnnotations : ParseResult::LuaApiDoc;
        }
        bool ok = true;
        if (a == "--streaming-assets") {
            ok = value(i, a, out.streamingAssets);
        } else if (a == "--persistent-data") {
            ok = value(i, a, out.persistentData);
        } else if (a == "--settings") {
            ok = value(i, a, out.settingsFile);
        } else if (a == "--device-id") {
            ok = value(i, a, out.deviceId);
        } else if (a == "--log") {
            ok = value(i, a, out.logFile);
        } else if (a == "--audio-out") {
            ok = value(i, a, out.audioOut);
        } else if (a == "--screenshot") {
            ok = value(i, a, out.screenshotFile);
        } else if (a == "--screenshot-frame") {
            ok = positiveInt(i, a, 1, out.screenshotFrame);
        } else if (a == "--window") {
            out.window = true;
        } else if (a == "--resolution") {
            std::string text;
            ok = value(i, a, text);
            if (ok) {
                size_t x = text.find_first_of("xX");
                auto w = x == std::string::npos ? std::nullopt : vanto::text::ParseInt32(text.substr(0, x));
                auto h = x == std::string::npos ? std::nullopt : vanto::text::ParseInt32(text.substr(x + 1));
                if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) {
                    error = "--resolution takes WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + text + "'";
                    ok = false;
                } else {
                    out.screenWidth = *w;
                    out.screenHeight = *h;
                }
            }
        } else if (a == "--max-frames") {
            ok = positiveInt(i, a, 1, out.maxFrames);
        } else if (a == "--fps") {
            ok = positiveInt(i, a, 1, out.fps);
        } else if (a == "--auto-click") {
            int idx = 0;
            ok = positiveInt(i, a, 0, idx);
            if (ok) out.autoClick = idx;
        } else if (a == "--click") {
            std::string text;
            ok = value(i, a, text);
            auto comma = text.find(',');
            auto x = comma == std::string::npos ? std::nullopt : vanto::text::ParseDouble(text.substr(0, comma));
            auto y = comma == std::string::npos ? std::nullopt : vanto::text::ParseDouble(text.substr(comma + 1));
            if (ok && (!x || !y)) {
                error = "--click takes a screen point X,Y, not '" + text + "'";
                ok = false;
            }
            if (ok) out.click = std::make_pair(static_cast<float>(*x), static_cast<float>(*y));
        } else if (a == "--dev") {
            ok = value(i, a, out.devGame);
        } else if (a == "--channel") {
            ok = value(i, a, out.channel);
        } else if (a == "--update-host") {
            ok = value(i, a, out.updateHost);
        } else if (a == "--fresh" || a == "--fresh=all") {
            out.fresh = true;
            out.freshAll = a == "--fresh=all";
        } else if (a == "--strict") {
            out.strict = true;
        } else if (a == "--console") {
            out.console = true;
        } else if (a == "--profile") {
            ok = value(i, a, out.profileFile);
        } else if (a == "--log-level") {
            ok = value(i, a, out.logLevel);
            if (ok && !ParseLogLevel(out.logLevel)) {
                error = "--log-level takes error, warning, info or debug, not '" + out.logLevel + "'";
                ok = false;
            }
        } else if (a == "--screenshot-every") {
            ok = positiveInt(i, a, 1, out.screenshotEvery) && value(i, a, out.screenshotDir);
        } else if (a == "--timeout") {
            std::string text;
            ok = value(i, a, text);
            if (ok) {
                auto d = vanto::text::ParseDouble(text);
                if (!d || !(*d > 0)) {
                    error = "--timeout takes a positive number of seconds, not '" + text + "'";
                    ok = false;
                } else {
                    out.timeoutSeconds = *d;
                }
            }
        } else {
            error = "unknown argument '" + a + "'";
            ok = false;
        }
        if (!ok) return ParseResult::Error;
    }
    if (out.screenshotFrame > 0 && out.screenshotFile.empty()) {
        error = "--screenshot-frame needs --screenshot FILE";
        return ParseResult::Error;
    }
    if (!out.devGame.empty()) {
        if (!out.streamingAssets.empty()) {
            error = "--dev and --streaming-assets exclude each other";
            return ParseResult::Error;
        }
        return ParseResult::Ok;
    }
    if (!out.channel.empty() || !out.updateHost.empty()) {
        error = "--channel and --update-host go with --dev (a staged game names its own)";
        return ParseResult::Error;
    }
    if (out.streamingAssets.empty()) {
        error = "--streaming-assets is required";
        return ParseResult::Error;
    }
    if (out.persistentData.empty()) {
        error = "--persistent-data is required";
        return ParseResult::Error;
    }
    return ParseResult::Ok;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "zelua-player: %s\n", message.c_str());
    return code;
}

}  // namespace zelua::player
