/*
 * Sends each log line to the sinks and then to the message handlers, from one process-wide state
 * behind a mutex. Sinks run under the lock; handlers run on copies after it is released, so a
 * handler may log or change the registrations. A per-thread flag keeps lines written by handlers
 * from raising the event again.
 */
#include "vanto/core/Debug.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "vanto/core/DetailedError.h"
#include "vanto/core/LogSink.h"

namespace vanto {

namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, std::shared_ptr<LogSink>> sinks;
    std::map<int, Debug::MessageHandler> handlers;
    // Sinks and handlers draw from this one counter, so no id names both a sink and a handler.
    int nextId = 1;
    std::atomic<bool> enabled{true};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during exit
    return *state;
}

thread_local bool t_raising = false;

}  // namespace

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    auto& s = State();
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    std::string text(message);
    std::vector<MessageHandler> handlers;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [id, sink] : s.sinks) sink->Write(type, text);
        if (!t_raising) {
            handlers.reserve(s.handlers.size());
            for (auto& [id, h] : s.handlers) handlers.push_back(h);
        }
    }
    // A nested call made by a handler leaves the list empty and returns here, before it could
    // reach the reset below and clear the outer call's flag.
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
    // DetailedError is not a std::exception, so this casts across: it succeeds only for an object
    // whose class inherits from both.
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

void Debug::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

}  // namespace vanto
