#pragma once
// Primitive value encodings of the schema codec: base-128 varints, zigzag, little-endian floats.
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelua::gameserver {

class Encoder {
  public:
    using Bytes = std::vector<uint8_t>;

    // Each appends the value's bytes to `out`.
    static void encodeUInt32(uint32_t value, Bytes& out);
    static void encodeSInt32(int32_t value, Bytes& out);
    static void encodeFloat(float value, Bytes& out);
    static void encodeDouble(double value, Bytes& out);

    static uint32_t zigzag(int32_t value) {
        return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
    }
    // UTF-8 byte count of the text.
    static size_t byteLength(std::string_view text) { return text.size(); }
};

}  // namespace zelua::gameserver
