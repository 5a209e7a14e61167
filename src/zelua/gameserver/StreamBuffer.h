#pragma once
// A fixed byte buffer with a position and a little-endian binary reader and writer over it, for the
// scripts to build and read packets. The buffer never grows.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelua::gameserver::CustomDataStruct {

using ByteArray = std::vector<uint8_t>;

class StreamBuffer {
  public:
    // The stream over the buffer; its position is shared by the reader and the writer.
    class MemoryStream {
      public:
        explicit MemoryStream(StreamBuffer& owner) : owner(owner) {}
        int32_t Position() const { return position; }
        // Throws std::out_of_range outside 0..size.
        void SetPosition(int32_t offset);
        int32_t Length() const { return owner.size(); }
        bool CanWrite() const { return owner.canWrite; }
        // Copies up to `count` bytes from the position; returns how many.
        int32_t Read(std::span<uint8_t> dst);
        // Throws when writing is off or the bytes do not fit; nothing is written then.
        void Write(std::span<const uint8_t> src);
        // `count` bytes at the position, advancing it; throws when fewer remain.
        std::span<const uint8_t> Take(size_t count);

      private:
        StreamBuffer& owner;
        int32_t position = 0;
    };

    class BinaryReader {
      public:
        explicit BinaryReader(MemoryStream& s) : s(s) {}
        uint8_t ReadByte() { return s.Take(1)[0]; }
        bool ReadBoolean() { return ReadByte() != 0; }
        int16_t ReadInt16() { return static_cast<int16_t>(ReadLE(2)); }
        uint16_t ReadUInt16() { return static_cast<uint16_t>(ReadLE(2)); }
        int32_t ReadInt32() { return static_cast<int32_t>(ReadLE(4)); }
        uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadLE(4)); }
        int64_t ReadInt64() { return static_cast<int64_t>(ReadLE(8)); }
        uint64_t ReadUInt64() { return ReadLE(8); }
        float ReadSingle();
        double ReadDouble();
        ByteArray ReadBytes(int32_t count);
        // A 7-bit encoded byte length, then UTF-8.
        std::string ReadString();

      private:
        uint64_t ReadLE(int width);
        MemoryStream& s;
    };

    class BinaryWriter {
      public:
        explicit BinaryWriter(MemoryStream& s) : s(s) {}
        void Write(uint8_t v) { WriteLE(v, 1); }
        void Write(bool v) { WriteLE(v ? 1 : 0, 1); }
        void Write(int16_t v) { WriteLE(static_cast<uint16_t>(v), 2); }
        void Write(uint16_t v) { WriteLE(v, 2); }
        void Write(int32_t v) { WriteLE(static_cast<uint32_t>(v), 4); }
        void Write(uint32_t v) { WriteLE(v, 4); }
        void Write(int64_t v) { WriteLE(static_cast<uint64_t>(v), 8); }
        void Write(uint64_t v) { WriteLE(v, 8); }
        void Write(float v);
        void Write(double v);
        void Write(std::span<const uint8_t> bytes) { s.Write(bytes); }
        // A 7-bit encoded byte length, then UTF-8.
        void Write(std::string_view text);

      private:
        void WriteLE(uint64_t v, int width);
        MemoryStream& s;
    };

    // Throws std::invalid_argument for a size of 0 or less.
    StreamBuffer(int32_t bufferSize, bool canWrite, bool canRead);
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    void SetOperate(bool canWrite, bool canRead) {
        this->canWrite = canWrite;
        this->canRead = canRead;
    }
    int32_t size() const { return static_cast<int32_t>(mBuffer.size()); }

    // Created on first use; throw std::runtime_error when the flags forbid them.
    MemoryStream& memStream();
    BinaryReader& binaryReader();
    BinaryWriter& binaryWriter();

    // Block copies into and out of the buffer; throw std::out_of_range for ranges outside either side.
    void CopyFrom(std::span<const uint8_t> src, int32_t srcOffset, int32_t dstOffset, int32_t length);
    void CopyTo(std::span<uint8_t> dst, int32_t srcOffset, int32_t dstOffset, int32_t length) const;

    int32_t Position() { return memStream().Position(); }
    void SetPosition(int32_t offset) { memStream().SetPosition(offset); }
    void ResetStream() { SetPosition(0); }
    void ClearBuffer();
    ByteArray& GetBuffer() { return mBuffer; }
    const ByteArray& GetBuffer() const { return mBuffer; }

    // Pooled copies of the whole buffer or of a part of it.
    ByteArray ToArray() const;
    ByteArray ToArray(int32_t start, int32_t length) const;

    // Releases the buffer; a disposed stream has size 0 and is not taken back by the pool.
    void Dispose();

    bool canWrite = false;
    bool canRead = false;

  private:
    ByteArray mBuffer;
    std::unique_ptr<MemoryStream> mMemStream;
    std::unique_ptr<BinaryReader> mBinaryReader;
    std::unique_ptr<BinaryWriter> mBinaryWriter;
};

}  // namespace zelua::gameserver::CustomDataStruct
