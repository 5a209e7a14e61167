#pragma once
// Reads zlib-compressed data files of little-endian values: one file at a time, no close.
#include <cstdint>
#include <string>

namespace zelua::net {

class ReadBytes {
public:
    // Opens the file as a zlib stream (with header); replaces any file opened before. Throws
    // std::runtime_error when the file cannot be opened.
    static void OpenBytePath(const std::string& sBytePath);
    static int32_t ReadNumber();
    // True only for a byte of value 1.
    static bool ReadBool();
    // A 32-bit little-endian byte count, then that many bytes of UTF-16 little-endian text.
    static std::string ReadString();
    // Reading past the end of the data, or before OpenBytePath, throws std::runtime_error.
};

}  // namespace zelua::net
