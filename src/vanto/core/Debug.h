#pragma once
// The engine log: levels, an enabled switch, a message event and sinks.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vanto/core/LogSink.h"
#include "vanto/core/LogType.h"

namespace vanto {

class Debug {
public:
    using MessageHandler =
        std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view message) { Write(LogType::Log, message); }
    static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
    static void LogError(std::string_view message) { Write(LogType::Error, message); }
    static void LogException(std::string_view message) { Write(LogType::Exception, message); }
    static void LogAssertion(std::string_view message) { Write(LogType::Assert, message); }

    // Writes one line to every sink and raises the message event. A line written from inside a
    // message handler reaches the sinks but does not raise the event again.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    // An escaped exception as the engine logs it: its message and, for a DetailedError, the detail
    // on the lines below.
    static std::string ExceptionText(const std::exception& ex);
    static void LogException(const std::exception& ex) { Write(LogType::Exception, ExceptionText(ex)); }
    // True while this thread raises the message event: a line written now is a handler's echo of
    // another line (a sink for people may leave it out; a file keeps it).
    static bool writingFromHandler();

    static bool logEnabled();
    static void set_logEnabled(bool enabled);

    static int AddMessageHandler(MessageHandler handler);
    static void RemoveMessageHandler(int id);

    static int AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(int id);
};

}  // namespace vanto
