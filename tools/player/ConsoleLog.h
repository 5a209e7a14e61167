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

    // Called for every script error printed, from the thread that logged it, under the log's lock:
    // keep it short (set a flag, post to the main thread).
    std::function<void(const std::string& text)> onScriptError;

    // Errors the console has already shown in another form (the check's compile errors before a
    // development run, in the runtime's wording): a script error holding one of them is not printed
    // (the log file and onScriptError still get it), until the list is cleared (the game folder
    // changed, so the error may be new).
    void SetAlreadyReported(std::vector<std::string> texts);

private:
    void SayRepeats();

    std::FILE* out_;
    LogLevel level_;
    // An error raised every frame (a failing Update hook) is printed once and then counted.
    std::string lastError_;
    int repeats_ = 0;
    std::vector<std::string> alreadyReported_;
    std::mutex mutex_;
};

}  // namespace zelua::player
