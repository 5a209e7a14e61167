#pragma once
// The engine log: levels, an enabled switch, a message event and sinks.
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vanto {

// Numbering follows the usual engine convention so scripts can compare log types as integers.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// An exception that carries more than its message, such as a script error's traceback. Wherever the
// engine logs an escaped exception it writes the detail under the message.
class DetailedError {
public:
    virtual ~DetailedError() = default;
    virtual std::string detail() const = 0;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called under the log's lock, in write order, from whichever thread wrote the line.
    virtual void Write(LogType type, const std::string& message) = 0;
};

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

// Writes each line as it stands, one per line, to a stream or file.
class StreamLogSink : public LogSink {
public:
    explicit StreamLogSink(std::FILE* stream, bool ownsStream = false);
    ~StreamLogSink() override;
    static std::shared_ptr<StreamLogSink> OpenFile(const std::string& path);  // null when it cannot open
    void Write(LogType type, const std::string& message) override;

private:
    std::FILE* stream_;
    bool owns_;
};

// Keeps every line in memory while alive; for tests and tools that read back what was logged.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    // Number of lines containing `fragment` (any type, or only `type`).
    int Count(std::string_view fragment) const;
    int Count(std::string_view fragment, LogType type) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear();

private:
    struct Store;
    std::shared_ptr<Store> store_;
    int sinkId_;
};

}  // namespace vanto
