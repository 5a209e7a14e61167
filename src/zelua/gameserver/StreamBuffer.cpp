/*
 * Implements a fixed-size byte buffer that is read and written as a little-endian binary stream.
 * The reader and the writer hold no position of their own: both go through the one MemoryStream,
 * so a write also moves the place where the next read starts. That stream checks the remaining
 * room before it touches the bytes. Block copies, clearing and ToArray work on the bytes directly
 * and leave the position alone. Stream, reader and writer are created on first request, after a
 * check of the flags, and last until Dispose.
 */
#include "zelua/gameserver/StreamBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "zelua/gameserver/StreamBufferPool.h"

namespace zelua::gameserver::CustomDataStruct {

namespace {

// The sum is formed in 64 bits, so an offset of 2147483647 with a length of 1 is refused instead
// of wrapping to a negative int32. A range that ends exactly at `size` passes.
void checkRange(int64_t offset, int64_t length, size_t size) {
    if (offset < 0 || length < 0 || offset + length > static_cast<int64_t>(size))
        throw std::out_of_range("Offset and length were out of bounds for the array");
}

}  // namespace

// The end itself is a valid position: there Read returns 0 and Take(1) throws.
void StreamBuffer::MemoryStream::SetPosition(int32_t offset) {
    if (offset < 0 || offset > owner.size()) throw std::out_of_range("Stream position is out of range");
    position = offset;
}

int32_t StreamBuffer::MemoryStream::Read(std::span<uint8_t> dst) {
    // With 10 bytes and position 8, a request for 4 copies 2, returns 2 and leaves the position at
    // 10.
    size_t n = std::min(dst.size(), static_cast<size_t>(owner.size() - position));
    if (n) std::memcpy(dst.data(), owner.mBuffer.data() + position, n);
    position += static_cast<int32_t>(n);
    return static_cast<int32_t>(n);
}

void StreamBuffer::MemoryStream::Write(std::span<const uint8_t> src) {
    // Tested on each write, so a writer obtained earlier is refused as soon as SetOperate turns
    // writing off.
    if (!owner.canWrite) throw std::runtime_error("Stream does not support writing.");
    if (src.size() > static_cast<size_t>(owner.size() - position))
        throw std::out_of_range("Memory stream is not expandable.");
    if (!src.empty()) std::memcpy(owner.mBuffer.data() + position, src.data(), src.size());
    position += static_cast<int32_t>(src.size());
}

std::span<const uint8_t> StreamBuffer::MemoryStream::Take(size_t count) {
    if (count > static_cast<size_t>(owner.size() - position))
        throw std::out_of_range("Unable to read beyond the end of the stream.");
    // A view into the buffer, not a copy: later writes show through it and Dispose invalidates it.
    // The reader's methods use it up before they return.
    std::span<const uint8_t> out(owner.mBuffer.data() + position, count);
    position += static_cast<int32_t>(count);
    return out;
}

uint64_t StreamBuffer::BinaryReader::ReadLE(int width) {
    auto b = s.Take(static_cast<size_t>(width));
    uint64_t v = 0;
    // Bytes 34 12 with width 2 give 0x34 | 0x12 << 8 = 0x1234. The cast comes before the shift
    // because shifts of 32 and more do not fit an int.
    for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
    return v;
}

float StreamBuffer::BinaryReader::ReadSingle() {
    return std::bit_cast<float>(static_cast<uint32_t>(ReadLE(4)));
}
double StreamBuffer::BinaryReader::ReadDouble() {
    return std::bit_cast<double>(ReadLE(8));
}

ByteArray StreamBuffer::BinaryReader::ReadBytes(int32_t count) {
    // Checked first, since the conversion to size_t would turn a negative count into a huge
    // allocation.
    if (count < 0) throw std::out_of_range("count must not be negative");
    // Like the runtime's reader: fewer bytes at the end of the stream, no failure.
    ByteArray out(static_cast<size_t>(count));
    out.resize(static_cast<size_t>(s.Read(out)));
    return out;
}

std::string StreamBuffer::BinaryReader::ReadString() {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        // A 32-bit length needs at most five groups of 7 bits (shifts 0 to 28), so a fifth byte
        // that still has its high bit set ends here.
        if (i == 5)
            throw std::runtime_error("Too many bytes in what should have been a 7-bit encoded integer.");
        uint8_t b = ReadByte();
        // Low group first: AC 02 gives 0x2C + (2 << 7) = 300.
        length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    auto bytes = s.Take(length);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void StreamBuffer::BinaryWriter::WriteLE(uint64_t v, int width) {
    uint8_t b[8];
    for (int i = 0; i < width; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    // The whole value goes out in one call, so a value that does not fit leaves no partial bytes
    // behind.
    s.Write(std::span<const uint8_t>(b, static_cast<size_t>(width)));
}

void StreamBuffer::BinaryWriter::Write(float v) {
    WriteLE(std::bit_cast<uint32_t>(v), 4);
}
void StreamBuffer::BinaryWriter::Write(double v) {
    WriteLE(std::bit_cast<uint64_t>(v), 8);
}

void StreamBuffer::BinaryWriter::Write(std::string_view text) {
    ByteArray out;
    uint32_t n = static_cast<uint32_t>(text.size());
    while (n >= 0x80) {
        // The cast keeps the low 7 bits plus the continuation bit: 300 becomes AC, then 300 >> 7 =
        // 2 is the last byte. Lengths up to 127 take a single byte.
        out.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), text.begin(), text.end());
    // Prefix and text are written together, so a text that does not fit leaves no orphaned prefix.
    s.Write(out);
}

StreamBuffer::StreamBuffer(int32_t bufferSize, bool canWrite, bool canRead)
    : canWrite(canWrite), canRead(canRead) {
    if (bufferSize <= 0) throw std::invalid_argument("bufferSize must > 0 when can not write");
    mBuffer.assign(static_cast<size_t>(bufferSize), 0);
}

StreamBuffer::MemoryStream& StreamBuffer::memStream() {
    if (!canRead && !canWrite) throw std::runtime_error("The stream buffer can not read and can not write!");
    if (!mMemStream) mMemStream = std::make_unique<MemoryStream>(*this);
    return *mMemStream;
}

StreamBuffer::BinaryReader& StreamBuffer::binaryReader() {
    if (!canRead) throw std::runtime_error("The stream buffer can not read!");
    if (!mBinaryReader) mBinaryReader = std::make_unique<BinaryReader>(memStream());
    return *mBinaryReader;
}

StreamBuffer::BinaryWriter& StreamBuffer::binaryWriter() {
    if (!canWrite) throw std::runtime_error("The stream buffer can not write!");
    if (!mBinaryWriter) mBinaryWriter = std::make_unique<BinaryWriter>(memStream());
    return *mBinaryWriter;
}

void StreamBuffer::CopyFrom(std::span<const uint8_t> src, int32_t srcOffset, int32_t dstOffset,
                            int32_t length) {
    checkRange(srcOffset, length, src.size());
    checkRange(dstOffset, length, mBuffer.size());
    // memmove, because `src` may be a view of this same buffer.
    if (length) std::memmove(mBuffer.data() + dstOffset, src.data() + srcOffset, static_cast<size_t>(length));
}

void StreamBuffer::CopyTo(std::span<uint8_t> dst, int32_t srcOffset, int32_t dstOffset,
                          int32_t length) const {
    checkRange(srcOffset, length, mBuffer.size());
    checkRange(dstOffset, length, dst.size());
    if (length) std::memmove(dst.data() + dstOffset, mBuffer.data() + srcOffset, static_cast<size_t>(length));
}

void StreamBuffer::ClearBuffer() {
    std::fill(mBuffer.begin(), mBuffer.end(), 0);
}

ByteArray StreamBuffer::ToArray() const {
    return StreamBufferPool::GetBuffer(*this);
}
ByteArray StreamBuffer::ToArray(int32_t start, int32_t length) const {
    return StreamBufferPool::GetBuffer(*this, start, length);
}

void StreamBuffer::Dispose() {
    // Reader and writer refer to the memory stream, so they go before it. References handed out
    // earlier dangle from here on.
    mBinaryReader.reset();
    mBinaryWriter.reset();
    mMemStream.reset();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    ByteArray().swap(mBuffer);
}

}  // namespace zelua::gameserver::CustomDataStruct
