#pragma once
// zelua-serve run as a program beside a test.
#include <string>

#include "support/LiveProcess.h"

namespace zelua_test {

// The port zelua-serve says it serves on ("zelua-serve: serving ROOT on http://127.0.0.1:PORT/"); 0
// when it has not said so within `seconds`.
inline int ServedPort(LiveProcess& serve, double seconds = 30) {
    const size_t start = serve.WaitFor("serving ", seconds);
    if (start == std::string::npos) return 0;
    const size_t end = serve.WaitFor("/\n", seconds, start);
    if (end == std::string::npos) return 0;
    const size_t colon = serve.out().rfind(':', end);
    if (colon == std::string::npos || colon < start) return 0;
    const std::string digits = serve.out().substr(colon + 1, end - colon - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) return 0;
    return std::stoi(digits);
}

}  // namespace zelua_test
