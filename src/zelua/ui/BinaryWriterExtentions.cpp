/*
 * Appends numbers, texts and byte blocks to the end of a byte buffer, so the order of calls is the
 * order in the output. Two shift-based templates fix the byte order whatever the host's own order
 * is.
 */
#include "zelua/ui/BinaryWriterExtentions.h"

#include <cstring>

namespace zelua::ui {

namespace {

template <class T>
void Little(std::vector<uint8_t>& w, T v) {
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned form keeps the two's complement bits: -2 as 16 bits becomes 0xFFFE and
    // is written FE FF.
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) w.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

template <class T>
void Big(std::vector<uint8_t>& w, T v) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    // Counts down to 0, testing before the decrement because size_t cannot go below zero.
    for (size_t i = sizeof(T); i-- > 0;) w.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

void BinaryWriterExtentions::WriteInt16(std::vector<uint8_t>& w, int16_t v) { Little(w, v); }
void BinaryWriterExtentions::WriteInt32(std::vector<uint8_t>& w, int32_t v) { Little(w, v); }
void BinaryWriterExtentions::WriteInt64(std::vector<uint8_t>& w, int64_t v) { Little(w, v); }
void BinaryWriterExtentions::WriteInt16BE(std::vector<uint8_t>& w, int16_t v) { Big(w, v); }
void BinaryWriterExtentions::WriteInt32BE(std::vector<uint8_t>& w, int32_t v) { Big(w, v); }

void BinaryWriterExtentions::WriteFloat(std::vector<uint8_t>& w, float v) {
    uint32_t bits;
    // Copies the bit pattern; a cast would convert the number instead, turning 1.5 into 1.
    std::memcpy(&bits, &v, sizeof bits);
    Little(w, bits);
}

void BinaryWriterExtentions::WriteString(std::vector<uint8_t>& w, const std::string& value) {
    uint32_t n = static_cast<uint32_t>(value.size());
    // Low seven bits go first: a length of 300 is written as AC 02, and lengths up to 127 take a
    // single byte.
    while (n >= 0x80) {
        w.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    w.push_back(static_cast<uint8_t>(n));
    w.insert(w.end(), value.begin(), value.end());
}

void BinaryWriterExtentions::WriteBytesWithLength(std::vector<uint8_t>& w, const std::vector<uint8_t>& bytes) {
    Little(w, static_cast<int32_t>(bytes.size()));
    w.insert(w.end(), bytes.begin(), bytes.end());
}

}  // namespace zelua::ui
