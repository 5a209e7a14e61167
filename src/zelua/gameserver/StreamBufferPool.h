#pragma once
// Process-wide pools of streams and byte arrays, each keyed by exact size, safe from any thread.
#include <cstdint>
#include <memory>
#include <span>

#include "zelua/gameserver/StreamBuffer.h"

namespace zelua::gameserver::CustomDataStruct {

class StreamBufferPool {
  public:
    // Arrays are not taken back once more than this many are pooled; streams are not bounded.
    static constexpr int32_t BUFFER_POOL_SIZE = 500;

    // Throw std::invalid_argument "expectedSize must > 0!" for a size of 0 or less.
    static std::shared_ptr<StreamBuffer> GetStream(int32_t expectedSize, bool canWrite, bool canRead);
    static ByteArray GetBuffer(int32_t expectedSize);
    // A pooled array filled from the stream's buffer (all of it, or `length` bytes from `start`).
    static ByteArray GetBuffer(const StreamBuffer& streamBuffer);
    static ByteArray GetBuffer(const StreamBuffer& streamBuffer, int32_t start, int32_t length);
    static ByteArray DeepCopy(std::span<const uint8_t> bytes);

    // Null and disposed streams are ignored; a recycled stream comes back cleared and at position 0.
    static void RecycleStream(std::shared_ptr<StreamBuffer> stream);
    // The bytes are kept as they are; empty arrays are ignored.
    static void RecycleBuffer(ByteArray&& buffer);

    static int32_t streamCount();
    static int32_t bufferCount();
};

}  // namespace zelua::gameserver::CustomDataStruct
