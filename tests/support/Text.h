#pragma once
#include <stdexcept>
#include <string>

namespace zelua_test {

// How many times `part` occurs in `text`, occurrences not overlapping.
inline size_t Count(const std::string& text, const std::string& part) {
    if (part.empty()) throw std::invalid_argument("Count: an empty text occurs everywhere");
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace zelua_test
