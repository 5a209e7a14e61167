/*
 * Builds byte vectors for tests from hex digit pairs or from plain characters, so expected bytes
 * can be written as readable text.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gstest {

// "08 AC 02" → {0x08, 0xAC, 0x02}; spaces are ignored.
inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> out;
    // -1 means no first digit is waiting. A digit left without a partner at the end is dropped.
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : c - 'a' + 10;
        if (high < 0)
            high = v;
        else
            out.push_back(static_cast<uint8_t>(high * 16 + v)), high = -1;
    }
    return out;
}

inline std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace gstest
