/*
 * Appends numbers to a byte vector, lowest bits first: seven per byte for varints, eight for
 * floats and doubles.
 */
#include "zelua/gameserver/Encoder.h"

#include <bit>
#include <cstring>

namespace zelua::gameserver {

void Encoder::encodeUInt32(uint32_t value, Bytes& out) {
    // 300 is written as AC 02.
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

void Encoder::encodeSInt32(int32_t value, Bytes& out) {
    // Zigzag keeps small negatives short: -1 becomes 1 and takes one byte instead of five.
    encodeUInt32(zigzag(value), out);
}

void Encoder::encodeFloat(float value, Bytes& out) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void Encoder::encodeDouble(double value, Bytes& out) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace zelua::gameserver
