/*
 * Turns the command line into a PlayerOptions and builds the usage text, both from the one table
 * kOptions. The parser looks each argument up there by its exact name, and the row's read function
 * pulls the values it needs through OptionValues, which moves the parser's own index forward. A
 * single value is checked as it is read, while rules between options wait until the whole line has
 * been read. A refused line leaves as a PlayerUsageError, and by then the output may already hold
 * the options read before it.
 */
#include "player/PlayerOptions.h"

#include <cstdio>
#include <cstring>

#include "player/ConsoleLog.h"
#include "player/PlayerError.h"
#include "vanto/base/Text.h"

namespace zelua::player {

namespace {

// The values that follow an option, read in turn; a missing or bad one ends the command line.
class OptionValues {
  public:
    // `at` must be the index of the option itself, not of its first value, because Text steps
    // forward before it reads.
    OptionValues(const std::vector<std::string>& args, size_t& at, const std::string& flag)
        : args_(args), at_(at), flag_(flag) {}

    // Leaves the index on the value just taken, so the parser's own ++i lands on the next option:
    // with "--fps 30 --strict" it goes from 0 to 1 here and the loop continues at 2. The next
    // argument is taken whatever it looks like, so "--log --strict" logs to a file named
    // "--strict".
    std::string Text() {
        if (at_ + 1 >= args_.size()) Refuse(flag_ + " needs a value");
        return args_[++at_];
    }
    // The minimum is inclusive: --auto-click passes 0 and so accepts 0, while --fps passes 1 and
    // refuses it.
    int WholeNumber(int minValue) {
        const std::string text = Text();
        auto n = vanto::text::ParseInt32(text);
        if (!n || *n < minValue)
            Refuse(flag_ + " takes a whole number of at least " + std::to_string(minValue) + ", not '" + text + "'");
        return *n;
    }
    // Because this never returns, the readers can dereference their optionals right after a failed
    // check has called it.
    [[noreturn]] void Refuse(const std::string& why) { throw PlayerUsageError(why); }

  private:
    const std::vector<std::string>& args_;
    // A reference to the parser's loop index; with a copy, the loop would go on to read each value
    // as an option.
    size_t& at_;
    const std::string& flag_;
};

// One row of the table. A new option needs only a new row, since parsing and help both walk the
// table.
struct Option {
    const char* name;
    const char* values;  // what follows it, as the help names it; "" for a switch
    const char* help;    // the help's lines, '\n' between them; nullptr: another spelling, told of elsewhere
    // A plain function pointer, so a lambda in the table must not capture anything; all it works
    // with comes through the two parameters.
    void (*read)(OptionValues& values, PlayerOptions& out);
    ParseResult ends = ParseResult::Ok;  // other than Ok: the command line ends here with this result
};

// "1080x2400" splits at index 4 into "1080" and "2400". The output is written only after both
// numbers have passed, so a refused size leaves the earlier one in place.
void ReadResolution(OptionValues& v, PlayerOptions& out) {
    const std::string text = v.Text();
    size_t x = text.find_first_of("xX");
    // The npos test has to come first. Without it, "1080" would give the whole text as the width,
    // and x + 1 would wrap to 0 and give the whole text again as the height.
    auto w = x == std::string::npos ? std::nullopt : vanto::text::ParseInt32(text.substr(0, x));
    auto h = x == std::string::npos ? std::nullopt : vanto::text::ParseInt32(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
        v.Refuse("--resolution takes WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + text + "'");
    out.screenWidth = *w;
    out.screenHeight = *h;
}

// Sets the optional even for "0,0", so that the corner still counts as a click asked for. The
// point is not compared with the screen size, as --resolution may still follow on the line.
void ReadClick(OptionValues& v, PlayerOptions& out) {
    const std::string text = v.Text();
    auto comma = text.find(',');
    auto x = comma == std::string::npos ? std::nullopt : vanto::text::ParseDouble(text.substr(0, comma));
    auto y = comma == std::string::npos ? std::nullopt : vanto::text::ParseDouble(text.substr(comma + 1));
    if (!x || !y) v.Refuse("--click takes a screen point X,Y, not '" + text + "'");
    out.click = std::make_pair(static_cast<float>(*x), static_cast<float>(*y));
}

void ReadTimeout(OptionValues& v, PlayerOptions& out) {
    const std::string text = v.Text();
    auto d = vanto::text::ParseDouble(text);
    // Written as !(*d > 0) rather than *d <= 0 so that a NaN, for which every comparison is false,
    // is refused too.
    if (!d || !(*d > 0)) v.Refuse("--timeout takes a positive number of seconds, not '" + text + "'");
    out.timeoutSeconds = *d;
}

// Keeps the level as text; ParseLogLevel serves here only to test that the word is known.
void ReadLogLevel(OptionValues& v, PlayerOptions& out) {
    out.logLevel = v.Text();
    if (!ParseLogLevel(out.logLevel))
        v.Refuse("--log-level takes error, warning, info or debug, not '" + out.logLevel + "'");
}

// In the order of the help; the parser and the help both read it, so they cannot disagree.
const Option kOptions[] = {
    {"--dev", "GAME_DIR",
     "run the game straight from its source folder (a folder made by\n"
     "zelua-pack new, or a package folder), packed on the fly by the\n"
     "same rules as a build, with live reload of changed files; the\n"
     "writable data defaults to GAME_DIR/.zelua/data",
     [](OptionValues& v, PlayerOptions& o) { o.devGame = v.Text(); }},
    {"--channel", "NAME", "the channel of a --dev run (default Official)",
     [](OptionValues& v, PlayerOptions& o) { o.channel = v.Text(); }},
    {"--update-host", "HOST:PORT",
     "with --dev: run the hot update against this update server\n"
     "(without it the update flow is skipped and resources an\n"
     "earlier update downloaded are set aside: the folder wins)",
     [](OptionValues& v, PlayerOptions& o) { o.updateHost = v.Text(); }},
    {"--fresh", "",
     "clear the writable data directory before starting, keeping the\n"
     "saved preferences (--fresh=all clears them too)",
     [](OptionValues&, PlayerOptions& o) {
         o.fresh = true;
         // Reset so that the last spelling wins: "--fresh=all --fresh" keeps the saved
         // preferences.
         o.freshAll = false;
     }},
    {"--fresh=all", "", nullptr,
     [](OptionValues&, PlayerOptions& o) {
         // Sets both flags, so code that tests only `fresh` covers this spelling as well.
         o.fresh = true;
         o.freshAll = true;
     }},
    {"--strict", "", "end at the first script error, after printing it (exit 4)",
     [](OptionValues&, PlayerOptions& o) {
         o.strict = true;
     }},
    {"--log-level", "LEVEL",
     "error, warning, info (no framework trace lines) or debug\n"
     "(everything); the console only, --log keeps every line\n"
     "(default: info with --dev, debug otherwise)",
     ReadLogLevel},
    {"--profile", "FILE",
     "write each frame's phases as Trace Event JSON (Perfetto,\n"
     "chrome://tracing)",
     [](OptionValues& v, PlayerOptions& o) { o.profileFile = v.Text(); }},
    {"--console", "", "run Lua lines typed on the terminal in the game, printing results",
     [](OptionValues&, PlayerOptions& o) {
         o.console = true;
     }},
    {"--screenshot-every", "N DIR", "write DIR/frame-NNNNNN.png at the end of every Nth frame",
     [](OptionValues& v, PlayerOptions& o) {
         // The two reads must stay in the order the help shows: "10 shots" gives the interval 10
         // and then the directory "shots".
         o.screenshotEvery = v.WholeNumber(1);
         o.screenshotDir = v.Text();
     }},
    {"--streaming-assets", "DIR", "packaged resources directory (holds AssetBundles/)",
     [](OptionValues& v, PlayerOptions& o) { o.streamingAssets = v.Text(); }},
    {"--persistent-data", "DIR", "writable data directory (created when absent)",
     [](OptionValues& v, PlayerOptions& o) { o.persistentData = v.Text(); }},
    {"--settings", "FILE",
     "build settings file (default: DIR/AssetBundles/zelua_settings.json\n"
     "of the packaged resources)",
     [](OptionValues& v, PlayerOptions& o) { o.settingsFile = v.Text(); }},
    {"--device-id", "ID", "device identifier the game sees",
     [](OptionValues& v, PlayerOptions& o) { o.deviceId = v.Text(); }},
    {"--max-frames", "N", "stop after N frames (exit 0)",
     [](OptionValues& v, PlayerOptions& o) { o.maxFrames = v.WholeNumber(1); }},
    {"--timeout", "SECONDS", "stop after this much real time (exit 3)", ReadTimeout},
    {"--fps", "N", "pace frames at N per second instead of the game's target rate",
     [](OptionValues& v, PlayerOptions& o) { o.fps = v.WholeNumber(1); }},
    {"--auto-click", "INDEX",
     "answer every prompt by clicking its button INDEX (0-based; a\n"
     "one-button prompt by its only button)",
     [](OptionValues& v, PlayerOptions& o) {
         o.autoClick = v.WholeNumber(0);
     }},
    {"--click", "X,Y",
     "click the screen point (pixels from the bottom left) once, as soon\n"
     "as something there takes clicks",
     ReadClick},
    {"--log", "FILE", "also append every engine-log line to FILE",
     [](OptionValues& v, PlayerOptions& o) { o.logFile = v.Text(); }},
    {"--audio-out", "FILE",
     "write the game's sound mix to FILE as a WAV file (16-bit stereo,\n"
     "44100 Hz, from the first frame on); headless the mix is made\n"
     "all the same, in a window it is what went to the sound device",
     [](OptionValues& v, PlayerOptions& o) { o.audioOut = v.Text(); }},
    {"--screenshot", "FILE",
     "write the rendered screen as PNG to FILE (when the run ends, or\n"
     "at --screenshot-frame)",
     [](OptionValues& v, PlayerOptions& o) { o.screenshotFile = v.Text(); }},
    {"--screenshot-frame", "N", "take the screenshot at the end of frame N (1-based)",
     [](OptionValues& v, PlayerOptions& o) { o.screenshotFrame = v.WholeNumber(1); }},
    {"--window", "",
     "show the game in a desktop window with mouse, touch and keyboard\n"
     "input (needs a display; F3 shows frame statistics)",
     [](OptionValues&, PlayerOptions& o) {
         o.window = true;
     }},
    {"--resolution", "WxH", "the game's screen size in pixels (default 1080x2400)", ReadResolution},
    {"--list-bindings", "", "print the full name of every type scripts reach, one per line",
     [](OptionValues&, PlayerOptions&) {}, ParseResult::ListBindings},
    {"--lua-annotations", "DIR", "write Lua language-server annotation files of every bound type",
     [](OptionValues& v, PlayerOptions& o) { o.outputPath = v.Text(); }, ParseResult::LuaAnnotations},
    {"--lua-api-doc", "FILE", "write the bound-type reference between the markers of FILE",
     [](OptionValues& v, PlayerOptions& o) { o.outputPath = v.Text(); }, ParseResult::LuaApiDoc},
    {"--help", "", "show this text", [](OptionValues&, PlayerOptions&) {}, ParseResult::Help},
    {"-h", "", nullptr, [](OptionValues&, PlayerOptions&) {}, ParseResult::Help},
};

// Names match whole and case-sensitively, so "--fps=30" finds nothing, and "--fresh=all" works
// only because it has a row of its own. The pointer returned is into the static table and stays
// valid.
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
        // Skips other spellings, such as -h, which have no help of their own.
        if (!option.help) continue;
        std::string head = std::string("  ") + option.name;
        if (*option.values) head += std::string(" ") + option.values;
        // "  --dev GAME_DIR" is 16 characters long and gets 11 spaces. A head that reaches the
        // column gets one space, since the unsigned subtraction would otherwise wrap for a longer
        // one.
        text += head + std::string(head.size() < kHelpColumn ? kHelpColumn - head.size() : 1, ' ');
        for (const char* line = option.help; *line;) {
            const char* lineEnd = std::strchr(line, '\n');
            // The last help line has no newline, so it ends at the string's terminator.
            if (!lineEnd) lineEnd = line + std::strlen(line);
            if (line != option.help) text += std::string(kHelpColumn, ' ');
            text.append(line, lineEnd);
            text += '\n';
            // Steps over a newline but stays on the terminator, which ends the loop; one step
            // further would read past the string.
            line = *lineEnd ? lineEnd + 1 : lineEnd;
        }
    }
    // This list is written by hand, not taken from the table, so it has to be changed together
    // with ExitCodeOf and the codes thrown as PlayerError.
    text +=
        "\n"
        "Exit codes: 0 when the game quits (or its window is closed) or at --max-frames, 1 when the\n"
        "settings cannot be used (or a --dev game folder does not build), 2 on bad arguments or when\n"
        "--window finds no display, 3 at --timeout, 4 when --strict ended the run at a script error, 5 when\n"
        "another player is using the writable data directory, 6 when it cannot be written.\n";
    return text;
}

// Writes over what `out` already holds; options not given keep their values, and when one is
// repeated the later value replaces the earlier.
ParseResult ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = FindOption(a);
        if (!option) throw PlayerUsageError("unknown argument '" + a + "'");
        OptionValues values(args, i, a);
        option->read(values, out);
        // Returns before the checks below, so --help works without the required folders. The rest
        // of the line goes unread: an unknown argument after --help passes, one before it throws.
        if (option->ends != ParseResult::Ok) return option->ends;
    }
    // Frame 0 means no frame was chosen, as --screenshot-frame itself accepts only 1 and up.
    if (out.screenshotFrame > 0 && out.screenshotFile.empty())
        throw PlayerUsageError("--screenshot-frame needs --screenshot FILE");
    // A --dev run returns from this block without --persistent-data, which has a default there. An
    // empty GAME_DIR counts as no --dev at all.
    if (!out.devGame.empty()) {
        if (!out.streamingAssets.empty()) throw PlayerUsageError("--dev and --streaming-assets exclude each other");
        return ParseResult::Ok;
    }
    // Reached only without --dev, so either option being set is already an error.
    if (!out.channel.empty() || !out.updateHost.empty())
        throw PlayerUsageError("--channel and --update-host go with --dev (a staged game names its own)");
    if (out.streamingAssets.empty()) throw PlayerUsageError("--streaming-assets is required");
    if (out.persistentData.empty()) throw PlayerUsageError("--persistent-data is required");
    return ParseResult::Ok;
}

}  // namespace zelua::player
