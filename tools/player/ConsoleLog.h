#pragma once
// What the player prints on the console: engine-log lines filtered by level, the log capture's echo of
// an error and the repeats of the same error left out (the log file keeps both), and script errors
// told to whoever watches for them.
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vanto/core/Log.h"

namespace zelua::player {

enum class LogLevel { Error, Warning, Info, Debug };
std::optional<LogLevel> ParseLogLevel(const std::string& text);

// Whether an error-class log line is a script error: a compile or run error of a chunk, a hook, a
// routine or a callback, or a module that cannot be found.
bool IsScriptError(vanto::LogType type, const std::string& line);

class ConsoleLog : public vanto::LogSink {
public:
    ConsoleLog(std::FILE* out, LogLevel level) : out_(out), level_(level) {}
    void Write(vanto::LogType type, const std::string& message) override;
    // Says how often the last error was repeated, if it was (the end of a run calls it).
    void Flush();
    // At the start of every frame: a run of repeats that the last frame did not continue is told now,
    // next to its error, not at the next error or the end of the run.
    void FrameStarted();

    // Called for every script error printed (its own text, without the logger's prefix), from the
    // thread that logged it, under the log's lock:
    // keep it short (set a flag, post to the main thread).
    std::function<void(const std::string& text)> onScriptError;

    // Errors the console has already shown in another form (the check's compile errors before a
    // development run, in the runtime's wording): a script error holding one of them is not printed
    // (the log file and onScriptError still get it), until the list is cleared (the game folder
    // changed, so the error may be new).
    void SetAlreadyReported(std::vector<std::string> texts);

private:
    // An error printed once and then counted while it repeats (a failing Update hook raises it every
    // frame). Each error has its own run, so two hooks failing every frame are counted apart.
    struct Run {
        std::string text;
        int lastFrame = 0;  // main-thread frame and time of its last occurrence
        double lastTime = 0;
        int repeats = 0;
        bool printedSince = false;  // lines printed after it, so "above" would not name it
    };
    // Whether an identical error continues its run: raised again in the same or the next frame, or
    // within a fixed step (a fixed-step hook skips frames at a high frame rate). Separate events, such
    // as each click's error, are frames apart and are printed each time.
    static bool Continues(const Run& run, int frame, double time);
    void SayRepeats(Run& run);

    std::FILE* out_;
    LogLevel level_;
    std::vector<Run> runs_;
    std::vector<std::string> alreadyReported_;
    std::mutex mutex_;
};

}  // namespace zelua::player
