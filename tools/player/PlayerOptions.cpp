#include "player/PlayerOptions.h"

#include <cstdio>
#include <cstring>

#include "player/ConsoleLog.h"
#include "vanto/base/Text.h"

namespace zelua::player {

namespace {

// The values that follow an option, read in turn; a missing or bad one leaves the reason in `error`.
class OptionValues {
  public:
    OptionValues(const std::vector<std::string>& args, size_t& at, const std::string& flag,
                 std::string& error)
        : args_(args), at_(at), flag_(flag), error_(error) {}

    bool Text(std::string& dest) {
        if (at_ + 1 >= args_.size()) return Refuse(flag_ + " needs a value");
        dest = args_[++at_];
        return true;
    }
    bool WholeNumber(int minValue, int& dest) {
        std::string text;
        if (!Text(text)) return false;
        auto n = vanto::text::ParseInt32(text);
        if (!n || *n < minValue)
            return Refuse(flag_ + " takes a whole number of at least " + std::to_string(minValue) +
                          ", not '" + text + "'");
        dest = *n;
        return true;
    }
    bool Refuse(const std::string& why) {
        error_ = why;
        return false;
    }

  private:
    const std::vector<std::string>& args_;
    size_t& at_;
    const std::string& flag_;
    std::string& error_;
};

struct Option {
    const char* name;
    const char* values;  // what follows it, as the help names it; "" for a switch
    const char* help;    // the help's lines, '\n' between them; nullptr: another spelling, told of elsewhere
    bool (*read)(OptionValues& values, PlayerOptions& out);
    ParseResult ends = ParseResult::Ok;  // other than Ok: the command line ends here with this result
};

bool ReadResolution(OptionValues& v, PlayerOptions& out) {
    std::string text;
    if (!v.Text(text)) return false;
    size_t x = text.find_first_of("xX");
    auto w = x == std::string::npos ? std::nullopt : vanto::text::ParseInt32(text.substr(0, x));
    auto h = x == std::string::npos ? std::nullopt : vanto::text::ParseInt32(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
        return v.Refuse("--resolution takes WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + text + "'");
    out.screenWidth = *w;
    out.screenHeight = *h;
    return true;
}

bool ReadClick(OptionValues& v, PlayerOptions& out) {
    std::string text;
    if (!v.Text(text)) return false;
    auto comma = text.find(',');
    auto x = comma == std::string::npos ? std::nullopt : vanto::text::ParseDouble(text.substr(0, comma));
    auto y = comma == std::string::npos ? std::nullopt : vanto::text::ParseDouble(text.substr(comma + 1));
    if (!x || !y) return v.Refuse("--click takes a screen point X,Y, not '" + text + "'");
    out.click = std::make_pair(static_cast<float>(*x), static_cast<float>(*y));
    return true;
}

bool ReadTimeout(OptionValues& v, PlayerOptions& out) {
    std::string text;
    if (!v.Text(text)) return false;
    auto d = vanto::text::ParseDouble(text);
    if (!d || !(*d > 0)) return v.Refuse("--timeout takes a positive number of seconds, not '" + text + "'");
    out.timeoutSeconds = *d;
    return true;
}

bool ReadLogLevel(OptionValues& v, PlayerOptions& out) {
    if (!v.Text(out.logLevel)) return false;
    if (!ParseLogLevel(out.logLevel))
        return v.Refuse("--log-level takes error, warning, info or debug, not '" + out.logLevel + "'");
    return true;
}

// In the order of the help; the parser and the help both read it, so they cannot disagree.
const Option kOptions[] = {
    {"--dev", "GAME_DIR",
     "run the game straight from its source folder (a folder made by\n"
     "zelua-pack new, or a package folder), packed on the fly by the\n"
     "same rules as a build, with live reload of changed files; the\n"
     "writable data defaults to GAME_DIR/.zelua/data",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.devGame); }},
    {"--channel", "NAME", "the channel of a --dev run (default Official)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.channel); }},
    {"--update-host", "HOST:PORT",
     "with --dev: run the hot update against this update server\n"
     "(without it the update flow is skipped and resources an\n"
     "earlier update downloaded are set aside: the folder wins)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.updateHost); }},
    {"--fresh", "",
     "clear the writable data directory before starting, keeping the\n"
     "saved preferences (--fresh=all clears them too)",
     [](OptionValues&, PlayerOptions& o) {
         o.fresh = true;
         o.freshAll = false;
         return true;
     }},
    {"--fresh=all", "", nullptr,
     [](OptionValues&, PlayerOptions& o) {
         o.fresh = true;
         o.freshAll = true;
         return true;
     }},
    {"--strict", "", "end at the first script error, after printing it (exit 4)",
     [](OptionValues&, PlayerOptions& o) {
         o.strict = true;
         return true;
     }},
    {"--log-level", "LEVEL",
     "error, warning, info (no framework trace lines) or debug\n"
     "(everything); the console only, --log keeps every line\n"
     "(default: info with --dev, debug otherwise)",
     ReadLogLevel},
    {"--profile", "FILE",
     "write each frame's phases as Trace Event JSON (Perfetto,\n"
     "chrome://tracing)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.profileFile); }},
    {"--console", "", "run Lua lines typed on the terminal in the game, printing results",
     [](OptionValues&, PlayerOptions& o) {
         o.console = true;
         return true;
     }},
    {"--screenshot-every", "N DIR", "write DIR/frame-NNNNNN.png at the end of every Nth frame",
     [](OptionValues& v, PlayerOptions& o) {
         return v.WholeNumber(1, o.screenshotEvery) && v.Text(o.screenshotDir);
     }},
    {"--streaming-assets", "DIR", "packaged resources directory (holds AssetBundles/)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.streamingAssets); }},
    {"--persistent-data", "DIR", "writable data directory (created when absent)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.persistentData); }},
    {"--settings", "FILE",
     "build settings file (default: DIR/AssetBundles/zelua_settings.json\n"
     "of the packaged resources)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.settingsFile); }},
    {"--device-id", "ID", "device identifier the game sees",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.deviceId); }},
    {"--max-frames", "N", "stop after N frames (exit 0)",
     [](OptionValues& v, PlayerOptions& o) { return v.WholeNumber(1, o.maxFrames); }},
    {"--timeout", "SECONDS", "stop after this much real time (exit 3)", ReadTimeout},
    {"--fps", "N", "pace frames at N per second instead of the game's target rate",
     [](OptionValues& v, PlayerOptions& o) { return v.WholeNumber(1, o.fps); }},
    {"--auto-click", "INDEX",
     "answer every prompt by clicking its button INDEX (0-based; a\n"
     "one-button prompt by its only button)",
     [](OptionValues& v, PlayerOptions& o) {
         int index = 0;
         if (!v.WholeNumber(0, index)) return false;
         o.autoClick = index;
         return true;
     }},
    {"--click", "X,Y",
     "click the screen point (pixels from the bottom left) once, as soon\n"
     "as something there takes clicks",
     ReadClick},
    {"--log", "FILE", "also append every engine-log line to FILE",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.logFile); }},
    {"--audio-out", "FILE",
     "write the game's sound mix to FILE as a WAV file (16-bit stereo,\n"
     "44100 Hz, from the first frame on); headless the mix is made\n"
     "all the same, in a window it is what went to the sound device",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.audioOut); }},
    {"--screenshot", "FILE",
     "write the rendered screen as PNG to FILE (when the run ends, or\n"
     "at --screenshot-frame)",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.screenshotFile); }},
    {"--screenshot-frame", "N", "take the screenshot at the end of frame N (1-based)",
     [](OptionValues& v, PlayerOptions& o) { return v.WholeNumber(1, o.screenshotFrame); }},
    {"--window", "",
     "show the game in a desktop window with mouse, touch and keyboard\n"
     "input (needs a display; F3 shows frame statistics)",
     [](OptionValues&, PlayerOptions& o) {
         o.window = true;
         return true;
     }},
    {"--resolution", "WxH", "the game's screen size in pixels (default 1080x2400)", ReadResolution},
    {"--list-bindings", "", "print the full name of every type scripts reach, one per line",
     [](OptionValues&, PlayerOptions&) { return true; }, ParseResult::ListBindings},
    {"--lua-annotations", "DIR", "write Lua language-server annotation files of every bound type",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.outputPath); }, ParseResult::LuaAnnotations},
    {"--lua-api-doc", "FILE", "write the bound-type reference between the markers of FILE",
     [](OptionValues& v, PlayerOptions& o) { return v.Text(o.outputPath); }, ParseResult::LuaApiDoc},
    {"--help", "", "show this text", [](OptionValues&, PlayerOptions&) { return true; }, ParseResult::Help},
    {"-h", "", nullptr, [](OptionValues&, PlayerOptions&) { return true; }, ParseResult::Help},
};

const Option* FindOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

std::string PlayerUsage() {
    constexpr size_t kHelpColumn = 27;
    std::string text =
        "usage: zelua-player --streaming-assets DIR --persistent-data DIR [options]\n"
        "       zelua-player --dev GAME_DIR [options]\n"
        "\n"
        "Runs the game on the reference engine in real time and prints every engine-log line.\n"
        "\n";
    for (const Option& option : kOptions) {
        if (!option.help) continue;
        std::string head = std::string("  ") + option.name;
        if (*option.values) head += std::string(" ") + option.values;
        text += head + std::string(head.size() < kHelpColumn ? kHelpColumn - head.size() : 1, ' ');
        for (const char* line = option.help; *line;) {
            const char* lineEnd = std::strchr(line, '\n');
            if (!lineEnd) lineEnd = line + std::strlen(line);
            if (line != option.help) text += std::string(kHelpColumn, ' ');
            text.append(line, lineEnd);
            text += '\n';
            line = *lineEnd ? lineEnd + 1 : lineEnd;
        }
    }
    text +=
        "\n"
        "Exit codes: 0 when the game quits (or its window is closed) or at --max-frames, 1 when the\n"
        "settings cannot be used (or a --dev game folder does not build), 2 on bad arguments or when\n"
        "--window finds no display, 3 at --timeout, 4 when --strict ended the run at a script error, 5 when\n"
        "another player is using the writable data directory, 6 when it cannot be written.\n";
    return text;
}

ParseResult ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = FindOption(a);
        if (!option) {
            error = "unknown argument '" + a + "'";
            return ParseResult::Error;
        }
        OptionValues values(args, i, a, error);
        if (!option->read(values, out)) return ParseResult::Error;
        if (option->ends != ParseResult::Ok) return option->ends;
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
