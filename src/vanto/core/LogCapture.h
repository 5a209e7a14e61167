#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/core/LogType.h"

namespace vanto {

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
