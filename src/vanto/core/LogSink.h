#pragma once
#include <string>

#include "vanto/core/LogType.h"

namespace vanto {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called under the log's lock, in write order, from whichever thread wrote the line.
    virtual void Write(LogType type, const std::string& message) = 0;
};

}  // namespace vanto
