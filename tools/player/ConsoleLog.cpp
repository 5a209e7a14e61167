/*
 * Prints log messages that pass the chosen level, folds an error that keeps repeating into a
 * count, and tells a watcher about script errors. Write does the filtering and keeps one Run for
 * each distinct error text raised on the main thread. FrameStarted closes the runs that have
 * stopped and prints their counts, and Flush does so for whatever is left. Messages may come from
 * several threads, so mutex_ guards the runs and the list of reported errors.
 */
#include "player/ConsoleLog.h"

#include <algorithm>
#include <string_view>

#include "vanto/core/Engine.h"

namespace zelua::player {

// Names match exactly and in lower case; other text gives nullopt, which leaves the complaint to
// the caller.
std::optional<LogLevel> ParseLogLevel(const std::string& text) {
    if (text == "error") return LogLevel::Error;
    if (text == "warning") return LogLevel::Warning;
    if (text == "info") return LogLevel::Info;
    if (text == "debug") return LogLevel::Debug;
    return std::nullopt;
}

namespace {

bool IsErrorType(vanto::LogType type) {
    return type == vanto::LogType::Error || type == vanto::LogType::Exception || type == vanto::LogType::Assert;
}

// The framework's developer trace lines ("trw;...", "----mbe:...") behind the logger's info prefix:
// what a game developer needs only when following the framework itself.
bool IsFrameworkTrace(const std::string& line) {
    // The prefix and a tag directly behind it must both match, so an info line with the prefix
    // alone is still printed.
    constexpr std::string_view prefix = "DateTime.Now ;trw;Log= ";
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view body = std::string_view(line).substr(prefix.size());
    // "网络断开;N" is the game-server client's trace of each step of its disposal.
    for (std::string_view tag : {"trw;", "--mbe:", "----mbe:", "pdu ", "网络断开;"})
        if (body.substr(0, tag.size()) == tag) return true;
    return false;
}

// The error's own text, without the logger's "ERROR;qxgame;Log=" (and " LuaException: ") prefix that
// the log file keeps for the report tools.
std::string_view OwnText(std::string_view line) {
    // "ERROR;qxgame;Log= LuaException: boom" becomes "boom". The second prefix is cut only behind
    // the first. The result points into the caller's text and must not outlive it.
    constexpr std::string_view prefix = "ERROR;qxgame;Log=";
    constexpr std::string_view lua = " LuaException: ";
    if (line.substr(0, prefix.size()) != prefix) return line;
    line.remove_prefix(prefix.size());
    if (line.substr(0, lua.size()) == lua) line.remove_prefix(lua.size());
    return line;
}

}  // namespace

// The type is tested first, so a warning that merely quotes one of these marks does not count. The
// marks may stand anywhere in the line.
bool IsScriptError(vanto::LogType type, const std::string& line) {
    if (!IsErrorType(type)) return false;
    for (std::string_view mark : {"zeLua exception : ", "luaUpdate err : ", "luaLateUpdate err : ",
                                  "luaFixedUpdate err : ", "LuaException: ", "Load lua script failed : ",
                                  "MapAssetPath failed : Lua/", "script reload failed: ", "stack traceback:",
                                  "the game folder has problems"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

// The caller holds mutex_. The count leaves out the first, printed occurrence, and resetting it
// keeps a second call silent.
void ConsoleLog::SayRepeats(Run& run) {
    if (run.repeats == 0) return;
    const char* plural = run.repeats == 1 ? "" : "s";
    if (run.printedSince) {
        // Quotes the first line of the error in the form in which it was printed: whole at debug
        // level, without the logger's prefix otherwise.
        const std::string_view own = level_ == LogLevel::Debug ? std::string_view(run.text) : OwnText(run.text);
        const std::string first(own.substr(0, own.find('\n')));
        std::fprintf(out_, "zelua-player: the error \"%s\" was repeated %d more time%s\n", first.c_str(),
                     run.repeats, plural);
    } else {
        std::fprintf(out_, "zelua-player: the error above was repeated %d more time%s\n", run.repeats, plural);
    }
    std::fflush(out_);
    run.repeats = 0;
}

void ConsoleLog::Flush() {
    std::lock_guard lock(mutex_);
    for (Run& run : runs_) SayRepeats(run);
    runs_.clear();
}

bool ConsoleLog::Continues(const Run& run, int frame, double time) {
    if (frame < 0) return false;  // another thread's line: no frame's hook
    // After an error in frame 100, one in frame 101 continues the run. One in frame 103 does so
    // only within one and a half fixed steps, which is 0.03 s for a step of 0.02 s.
    return frame - run.lastFrame <= 1 || time - run.lastTime <= vanto::Time::fixedDeltaTime() * 1.5;
}

void ConsoleLog::FrameStarted() {
    if (!vanto::Engine::Current()) return;
    const int frame = vanto::Time::frameCount();
    const double time = vanto::Time::unscaledTime();
    std::lock_guard lock(mutex_);
    // Runs the last frame did not continue are over: their counts go out now, near their errors.
    std::erase_if(runs_, [&](Run& run) {
        if (Continues(run, frame, time)) return false;
        SayRepeats(run);
        return true;
    });
}

void ConsoleLog::SetAlreadyReported(std::vector<std::string> texts) {
    std::lock_guard lock(mutex_);
    alreadyReported_ = std::move(texts);
}

void ConsoleLog::Write(vanto::LogType type, const std::string& message) {
    if (vanto::Debug::writingFromHandler()) return;
    const bool error = IsErrorType(type);
    const bool onMainThread = vanto::MainThread::IsMainThread() && vanto::Engine::Current();
    // Frame -1 marks a line from another thread or from outside a running engine. Such an error
    // neither continues a run nor starts one, so it is printed each time.
    const int frame = onMainThread ? vanto::Time::frameCount() : -1;
    const double time = onMainThread ? vanto::Time::unscaledTime() : 0;
    std::lock_guard lock(mutex_);
    // Still told to the watchers: a window shows it over the game.
    if (error && IsScriptError(type, message))
        for (const auto& told : alreadyReported_)
            if (message.find(told) != std::string::npos) {
                // The watcher gets the whole message here, prefix included, and the return keeps
                // the error out of runs_ as well as off the console.
                if (onScriptError) onScriptError(message);
                return;
            }
    if (error) {
        auto it = std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.text == message; });
        if (it != runs_.end() && Continues(*it, frame, time)) {
            it->lastFrame = frame;
            it->lastTime = time;
            ++it->repeats;
            return;
        }
        // The same text came back too late to continue: the old count is told first, then the
        // error starts a new run and is printed again.
        if (it != runs_.end()) {
            SayRepeats(*it);
            runs_.erase(it);
        }
        if (frame >= 0) runs_.push_back({message, frame, time});
    }
    switch (level_) {
        case LogLevel::Error:
            if (!error) return;
            break;
        case LogLevel::Warning:
            if (!error && type != vanto::LogType::Warning) return;
            break;
        case LogLevel::Info:
            if (type == vanto::LogType::Log && IsFrameworkTrace(message)) return;
            break;
        case LogLevel::Debug:
            break;
    }
    // Reached only by lines that will be printed, so a filtered line does not spoil the "above"
    // wording. The run of this very message is left out, as its own line is the one being printed.
    for (Run& run : runs_)
        if (run.text != message) run.printedSince = true;
    // Below debug, errors and warnings show as the game developer wrote or raised them.
    const std::string_view shown =
        level_ != LogLevel::Debug && (error || type == vanto::LogType::Warning) ? OwnText(message) : message;
    // Written by length because a string_view need not end in a null character.
    std::fwrite(shown.data(), 1, shown.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    if (onScriptError && IsScriptError(type, message)) onScriptError(std::string(OwnText(message)));
}

}  // namespace zelua::player
