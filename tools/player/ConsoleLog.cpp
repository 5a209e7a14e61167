#include "player/ConsoleLog.h"

#include <string_view>

namespace zelua::player {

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
    constexpr std::string_view prefix = "DateTime.Now ;trw;Log= ";
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view body = std::string_view(line).substr(prefix.size());
    for (std::string_view tag : {"trw;", "--mbe:", "----mbe:", "pdu "})
        if (body.substr(0, tag.size()) == tag) return true;
    return false;
}

}  // namespace

bool IsScriptError(vanto::LogType type, const std::string& line) {
    if (!IsErrorType(type)) return false;
    for (std::string_view mark : {"zeLua exception : ", "luaUpdate err : ", "luaLateUpdate err : ",
                                  "luaFixedUpdate err : ", "LuaException: ", "Load lua script failed : ",
                                  "MapAssetPath failed : Lua/", "script reload failed: ", "stack traceback:",
                                  "the game folder has problems"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

void ConsoleLog::SayRepeats() {
    if (repeats_ == 0) return;
    std::fprintf(out_, "zelua-player: the error above was repeated %d more time%s\n", repeats_,
                 repeats_ == 1 ? "" : "s");
    std::fflush(out_);
    repeats_ = 0;
}

void ConsoleLog::Flush() {
    std::lock_guard lock(mutex_);
    SayRepeats();
}

void ConsoleLog::SetAlreadyReported(std::vector<std::string> texts) {
    std::lock_guard lock(mutex_);
    alreadyReported_ = std::move(texts);
}

void ConsoleLog::Write(vanto::LogType type, const std::string& message) {
    if (vanto::Debug::writingFromHandler()) return;
    const bool error = IsErrorType(type);
    std::lock_guard lock(mutex_);
    // Still told to the watchers: a window shows it over the game.
    if (error && IsScriptError(type, message))
        for (const auto& told : alreadyReported_)
            if (message.find(told) != std::string::npos) {
                if (onScriptError) onScriptError(message);
                return;
            }
    if (error) {
        if (message == lastError_) {
            ++repeats_;
            return;
        }
        SayRepeats();
        lastError_ = message;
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
    std::fputs(message.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    if (onScriptError && IsScriptError(type, message)) onScriptError(message);
}

}  // namespace zelua::player
