#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vanto {

// What RecordResumeAt keeps beside a partial file.
struct ResumeRecord {
    std::string validator;  // the served file's strong ETag, else its Last-Modified
    uint64_t length = 0;    // of the whole body; 0 when the answer did not say
    std::string filterState;

    static std::optional<ResumeRecord> Read(const std::string& recordPath);
};

}  // namespace vanto
