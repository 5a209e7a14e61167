#pragma once
// A finished transfer as the transfer thread hands it to the main thread.
#include <string>
#include <utility>
#include <vector>

#include "vanto/web/WebRequest.h"

namespace vanto::web_detail {

inline constexpr const char* kAbortedText = "Request aborted";

struct Outcome {
    WebRequestResult result = WebRequestResult::ConnectionError;
    std::string error;
    long code = 0;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace vanto::web_detail
