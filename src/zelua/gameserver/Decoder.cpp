/*
 * Reads varints and little-endian fixed-width numbers from a byte span and moves the caller's
 * offset past them. The given end is first clamped to the span's size.
 */
#include "zelua/gameserver/Decoder.h"

#include <bit>

namespace zelua::gameserver {

// The bytes AC 02 give 0x2C + (2 << 7) = 300. On failure the offset stays past the bytes already
// consumed.
uint32_t Decoder::decodeUInt32(ByteView bytes, size_t& offset, size_t end) {
    if (end > bytes.size()) end = bytes.size();
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        if (offset >= end) throw DecodeError("truncated varint");
        uint8_t b = bytes[offset++];
        // The fifth byte holds the top 4 bits; anything above them does not fit 32 bits.
        if (i == 4 && (b & 0xF0) != 0) throw DecodeError("varint does not fit 32 bits");
        value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return value;
    }
    throw DecodeError("varint does not fit 32 bits");
}

static uint64_t readLittleEndian(std::span<const uint8_t> bytes, size_t& offset, size_t end, int width) {
    if (end > bytes.size()) end = bytes.size();
    // The offset is compared first because end - offset is unsigned and would wrap to a huge
    // count. A failure here leaves the offset unmoved.
    if (offset > end || end - offset < static_cast<size_t>(width))
        throw DecodeError("truncated fixed-width value");
    uint64_t bits = 0;
    for (int i = 0; i < width; ++i) bits |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
    offset += width;
    return bits;
}

float Decoder::decodeFloat(ByteView bytes, size_t& offset, size_t end) {
    return std::bit_cast<float>(static_cast<uint32_t>(readLittleEndian(bytes, offset, end, 4)));
}

double Decoder::decodeDouble(ByteView bytes, size_t& offset, size_t end) {
    return std::bit_cast<double>(readLittleEndian(bytes, offset, end, 8));
}

}  // namespace zelua::gameserver
