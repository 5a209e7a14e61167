#pragma once
// Writing helpers over a byte buffer in the layouts of the runtime's binary writer: little-endian
// numbers, and texts as UTF-8 after their byte length in 7-bit groups. Big-endian variants serve
// network formats.
#include <cstdint>
#include <string>
#include <vector>

namespace zelua::ui {

class BinaryWriterExtentions {
public:
    static void WriteInt16(std::vector<uint8_t>& writer, int16_t v);
    static void WriteInt32(std::vector<uint8_t>& writer, int32_t v);
    static void WriteInt64(std::vector<uint8_t>& writer, int64_t v);
    static void WriteFloat(std::vector<uint8_t>& writer, float v);
    static void WriteInt16BE(std::vector<uint8_t>& writer, int16_t v);
    static void WriteInt32BE(std::vector<uint8_t>& writer, int32_t v);
    // Length (bytes, 7 bits per byte, high bit set on all but the last) then the UTF-8 bytes.
    static void WriteString(std::vector<uint8_t>& writer, const std::string& value);
    // A 32-bit little-endian length then the bytes.
    static void WriteBytesWithLength(std::vector<uint8_t>& writer, const std::vector<uint8_t>& bytes);
};

}  // namespace zelua::ui
