/*
 * Reads typed values in sequence from one zlib-compressed file. OpenBytePath replaces a stream
 * shared by the whole process, and every read takes its bytes from there, inflating file data as
 * needed. Since the position only moves forward, values must be read in the order and with the
 * types they were stored in. Nothing here locks the stream.
 */
#include "zelua/net/ReadBytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "vanto/base/Text.h"

namespace zelua::net {

namespace {

// The open file, the decompressing stream over it and the reader, replaced together.
class ZStream {
public:
    // A constructor that throws gets no destructor call, so the file is closed by hand when the
    // decompressor fails to start.
    explicit ZStream(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (!file_) throw std::runtime_error("ReadBytes: cannot open " + path);
        if (inflateInit(&z_) != Z_OK) {
            std::fclose(file_);
            throw std::runtime_error("ReadBytes: cannot start the decompressor");
        }
    }
    ~ZStream() {
        inflateEnd(&z_);
        std::fclose(file_);
    }
    // Fills exactly n bytes or throws. Input left in in_ and the inflate state carry over to the
    // next call, so a value may straddle two file blocks.
    void Read(uint8_t* out, size_t n) {
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(n);
        while (z_.avail_out > 0) {
            // Checked only while output is still wanted: a read that ends exactly with the data
            // succeeds, and the next one throws.
            if (ended_) throw std::runtime_error("ReadBytes: read past the end of the data");
            if (z_.avail_in == 0) {
                size_t got = std::fread(in_, 1, sizeof in_, file_);
                if (got == 0) throw std::runtime_error("ReadBytes: read past the end of the data");
                z_.next_in = in_;
                z_.avail_in = static_cast<uInt>(got);
            }
            // Z_BUF_ERROR only means that no progress was possible with the present buffers, so
            // the loop goes round and fetches more input.
            int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended_ = true;
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                throw std::runtime_error("ReadBytes: damaged zlib data");
            }
        }
    }

private:
    std::FILE* file_;
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own.
    // avail_in of 0 also makes the first Read load a block.
    z_stream z_{};
    uint8_t in_[16384];
    bool ended_ = false;
};

std::unique_ptr<ZStream> g_stream;

ZStream& Stream() {
    if (!g_stream) throw std::runtime_error("ReadBytes: no file is open");
    return *g_stream;
}

uint32_t ReadU32() {
    uint8_t b[4];
    Stream().Read(b, 4);
    // Assembled byte by byte, so the result does not depend on the machine's byte order: 01 02 00
    // 00 gives 513.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

void ReadBytes::OpenBytePath(const std::string& sBytePath) {
    // The old stream goes first, so after a failed open no file is open and later reads throw.
    g_stream.reset();
    g_stream = std::make_unique<ZStream>(sBytePath);
}

int32_t ReadBytes::ReadNumber() { return static_cast<int32_t>(ReadU32()); }

bool ReadBytes::ReadBool() {
    uint8_t b;
    Stream().Read(&b, 1);
    return b == 1;
}

std::string ReadBytes::ReadString() {
    int32_t count = ReadNumber();
    if (count < 0) throw std::runtime_error("ReadBytes: negative string length");
    // The count comes from the file: grow with the data actually read, so a false count fails at the end
    // of the data instead of allocating up to 2 GB first.
    std::vector<uint8_t> bytes;
    for (size_t left = static_cast<size_t>(count); left > 0;) {
        const size_t chunk = std::min<size_t>(left, 64 * 1024);
        // For a count of 100000 the buffer grows by 65536 and then by 34464 bytes.
        bytes.resize(bytes.size() + chunk);
        Stream().Read(bytes.data() + bytes.size() - chunk, chunk);
        left -= chunk;
    }
    std::string out;
    // Works on pairs of bytes; with an odd count the last byte is left out.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = bytes[i] | uint32_t(bytes[i + 1]) << 8;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = bytes[i + 2] | uint32_t(bytes[i + 3]) << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of 2 below skips the low half.
                vanto::text::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate reads as the replacement character, as a UTF-16 decoder does.
        vanto::text::AppendUtf8(out, (unit >= 0xD800 && unit < 0xE000) ? 0xFFFD : unit);
    }
    return out;
}

}  // namespace zelua::net
