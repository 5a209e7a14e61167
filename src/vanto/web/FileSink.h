#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vanto/base/Result.h"
#include "vanto/crypto/Crypto.h"

namespace vanto {
class BodyFilter;
}

namespace vanto::web_detail {

// The file end of a FileReceiver. Set up on the main thread before sending; then touched only by
// the transfer thread until the completion is queued, and read on the main thread after delivery.
struct FileSink {
    std::string path;
    std::shared_ptr<BodyFilter> filter;
    uint64_t resumeFrom = 0;
    std::string ifRange;
    std::string recordPath;  // "" without a resume record

    std::string validator;   // of the answer being written, for the record
    uint64_t bodyLength = 0;

    int fd = -1;
    bool opened = false;   // a successful answer's body is going to the file
    bool resumed = false;  // ... continuing the bytes already there
    std::vector<uint8_t> head;  // held back until the filter has seen its head
    std::vector<uint8_t> scratch;
    bool begun = false;
    uint64_t size = 0;     // bytes in the file
    crypto::Sha256Stream sha;
    std::array<uint8_t, 32> digest{};

    // Decides where the body of an answer with `status` goes and opens the file for it; fails when the
    // answer cannot continue the file. The failures below end the request with their reason.
    Status Open(long status, const std::vector<std::pair<std::string, std::string>>& headers, bool local);
    Status Write(const uint8_t* data, size_t n);
    // Unscrambles, hashes and writes one piece of the body.
    Status Store(std::vector<uint8_t>& piece);
    // The resume record of the answer being written (see FileReceiver::RecordResumeAt).
    void WriteRecord();
    // Writes what is held back and closes the file.
    Status Finish();
    void Close();
    ~FileSink() { Close(); }
};

// A decimal count of at most 19 digits, nothing else.
std::optional<uint64_t> ParseCount(std::string_view text);

}  // namespace vanto::web_detail
