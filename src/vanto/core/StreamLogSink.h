#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "vanto/core/LogSink.h"

namespace vanto {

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

}  // namespace vanto
