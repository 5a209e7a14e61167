#pragma once
// Primitive value decodings of the schema codec. Every read is bounded by `end`; malformed or
// truncated input throws DecodeError and never reads past the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace zelua::gameserver {

// A body or message that cannot be decoded. The codec's entry points turn it into a failed Result; the
// receiver drops the package and logs the reason.
class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Decoder {
  public:
    using ByteView = std::span<const uint8_t>;

    // Reads a varint of at most 5 bytes starting at `offset` (advanced past it), before `end`.
    static uint32_t decodeUInt32(ByteView bytes, size_t& offset, size_t end);
    static uint32_t decodeUInt32(ByteView bytes, size_t& offset) {
        return decodeUInt32(bytes, offset, bytes.size());
    }
    static int32_t decodeSInt32(ByteView bytes, size_t& offset, size_t end) {
        return unzigzag(decodeUInt32(bytes, offset, end));
    }
    static float decodeFloat(ByteView bytes, size_t& offset, size_t end);
    static double decodeDouble(ByteView bytes, size_t& offset, size_t end);

    static int32_t unzigzag(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (~(u & 1) + 1)); }
};

}  // namespace zelua::gameserver
