/*
 * Records log lines by registering a sink for the lifetime of the capture. Writers and readers
 * meet only in the shared store, whose own mutex guards the list.
 */
#include "vanto/core/LogCapture.h"

#include <mutex>

#include "vanto/core/Debug.h"
#include "vanto/core/LogSink.h"

namespace vanto {

struct LogCapture::Store : LogSink {
    mutable std::mutex mutex;
    std::vector<Line> lines;
    void Write(LogType type, const std::string& message) override {
        std::lock_guard lock(mutex);
        lines.push_back({type, message});
    }
};

LogCapture::LogCapture() : store_(std::make_shared<Store>()) { sinkId_ = Debug::AddSink(store_); }
LogCapture::~LogCapture() { Debug::RemoveSink(sinkId_); }

// Returns a copy, so the text and count queries scan it without holding up writers.
std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(store_->mutex);
    return store_->lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& l : Lines()) out.push_back(l.text);
    return out;
}

// Counts lines, not occurrences: "aa" in the single line "aa aa" gives 1. An empty fragment
// matches every line.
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
