/*
 * Passes each written line to the registered sinks under one mutex, then calls the message
 * handlers with that mutex released. Registrations and the enabled switch live in a single
 * process-wide LogState. A per-thread flag marks a raise in progress, so a line logged by a
 * handler reaches the sinks and stops there. LogCapture uses the same path: it registers a private
 * sink when constructed and removes it when destroyed.
 */
#include "vanto/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace vanto {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, std::shared_ptr<LogSink>> sinks;
    std::map<int, Debug::MessageHandler> handlers;
    // Shared by sinks and handlers and only counted up, so an id is not reused after its removal.
    int nextId = 1;
    std::atomic<bool> enabled{true};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during exit
    return *state;
}

thread_local bool t_raising = false;

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    auto& s = State();
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    std::string text(message);
    std::vector<MessageHandler> handlers;
    {
        std::lock_guard lock(s.mutex);
        // Sinks run with the non-recursive mutex held, so a sink must not write to the log or
        // change registrations itself.
        for (auto& [id, sink] : s.sinks) sink->Write(type, text);
        if (!t_raising) {
            handlers.reserve(s.handlers.size());
            // Copies let the handlers run unlocked, so they may log or add and remove handlers.
            // One removed after this point still gets the current line.
            for (auto& [id, h] : s.handlers) handlers.push_back(h);
        }
    }
    // A nested write from a handler finds the list empty and leaves here, before it could clear
    // the flag the outer raise still needs.
    if (handlers.empty()) return;
    t_raising = true;
    std::string trace(stackTrace);
    for (auto& h : handlers) {
        try {
            h(text, trace, type);
        } catch (...) {
            // A failing handler must not take the writer down with it.
        }
    }
    t_raising = false;
}

std::string Debug::ExceptionText(const std::exception& ex) {
    std::string text = ex.what();
    // A cross-cast: DetailedError does not derive from std::exception, so this succeeds only for a
    // class that inherits both.
    if (const auto* detailed = dynamic_cast<const DetailedError*>(&ex)) {
        const std::string detail = detailed->detail();
        if (!detail.empty()) text += "\n" + detail;
    }
    return text;
}

bool Debug::writingFromHandler() { return t_raising; }

bool Debug::logEnabled() { return State().enabled.load(); }
void Debug::set_logEnabled(bool enabled) { State().enabled.store(enabled); }

int Debug::AddMessageHandler(MessageHandler handler) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.handlers.emplace(id, std::move(handler));
    return id;
}

void Debug::RemoveMessageHandler(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.handlers.erase(id);
}

int Debug::AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// Takes the same mutex as Write, so it waits for a line in progress; after it returns this
// registration gets no more lines.
void Debug::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

StreamLogSink::StreamLogSink(std::FILE* stream, bool ownsStream) : stream_(stream), owns_(ownsStream) {}

StreamLogSink::~StreamLogSink() {
    if (owns_ && stream_) std::fclose(stream_);
}

std::shared_ptr<StreamLogSink> StreamLogSink::OpenFile(const std::string& path) {
    // Append mode keeps what the file already holds.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return nullptr;
    return std::make_shared<StreamLogSink>(f, true);
}

void StreamLogSink::Write(LogType, const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stream_);
    std::fputc('\n', stream_);
    // Flushed per line so that an abrupt exit does not lose lines still in the stdio buffer.
    std::fflush(stream_);
}

struct LogCapture::Store : LogSink {
    // Needed besides the log's own lock, because Lines and Clear reach the vector without holding
    // that one.
    mutable std::mutex mutex;
    std::vector<Line> lines;
    void Write(LogType type, const std::string& message) override {
        std::lock_guard lock(mutex);
        lines.push_back({type, message});
    }
};

LogCapture::LogCapture() : store_(std::make_shared<Store>()) { sinkId_ = Debug::AddSink(store_); }
LogCapture::~LogCapture() { Debug::RemoveSink(sinkId_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(store_->mutex);
    return store_->lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    // Lines returns a copy, so the loop holds no lock and misses lines logged meanwhile.
    for (auto& l : Lines()) out.push_back(l.text);
    return out;
}

// An empty fragment is found in every line, so it counts them all.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& l : Lines())
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(std::string_view fragment, LogType type) const {
    int n = 0;
    for (auto& l : Lines())
        if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(store_->mutex);
    store_->lines.clear();
}

}  // namespace vanto
