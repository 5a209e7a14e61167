/*
 * Appends log messages to a C stream, which the destructor closes only when the sink owns it.
 */
#include "vanto/core/StreamLogSink.h"

namespace vanto {

StreamLogSink::StreamLogSink(std::FILE* stream, bool ownsStream) : stream_(stream), owns_(ownsStream) {}

StreamLogSink::~StreamLogSink() {
    if (owns_ && stream_) std::fclose(stream_);
}

std::shared_ptr<StreamLogSink> StreamLogSink::OpenFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return nullptr;
    return std::make_shared<StreamLogSink>(f, true);
}

void StreamLogSink::Write(LogType, const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stream_);
    std::fputc('\n', stream_);
    // Flushed after each message so that the last lines are not lost in the buffer if the process
    // crashes.
    std::fflush(stream_);
}

}  // namespace vanto
