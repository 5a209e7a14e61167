// ReadBytes: any file opens as a zlib stream or is refused; reads (picked by the first byte) return values
// or throw std::runtime_error at the end of the data.
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "FuzzSupport.h"
#include "zelua/net/ReadBytes.h"

using zelua::net::ReadBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto file = zfuzz::Scratch() / "data.bytes";
    zfuzz::WriteBytes(file, data + 1, size - 1);
    const uint8_t plan = data[0];
    try {
        ReadBytes::OpenBytePath(file.string());
        for (int i = 0; i < 64; ++i) {
            switch ((plan >> (2 * (i % 4))) & 3) {
                case 0: ReadBytes::ReadNumber(); break;
                case 1: ReadBytes::ReadBool(); break;
                default: ReadBytes::ReadString(); break;
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
