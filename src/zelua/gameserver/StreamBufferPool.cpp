/*
 * Keeps returned streams and byte arrays in process-wide queues by exact size, and hands them out
 * again before allocating new ones. Streams and arrays have separate maps, counts and locks, so
 * work on one kind does not hold up the other. Streams are wiped and rewound on their way in.
 * Arrays are not, so the copying functions overwrite the full length they hand out.
 */
#include "zelua/gameserver/StreamBufferPool.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace zelua::gameserver::CustomDataStruct {

namespace {

struct Pools {
    std::mutex streamLock;
    std::unordered_map<int32_t, std::deque<std::shared_ptr<StreamBuffer>>> streamPool;
    int32_t streamCount = 0;

    std::mutex bufferLock;
    std::unordered_map<size_t, std::deque<ByteArray>> bufferPool;
    int32_t bufferCount = 0;
};

// A function-local static, so the first caller constructs the pools, and the language makes that
// thread-safe.
Pools& pools() {
    static Pools p;
    return p;
}

void checkExpectedSize(int32_t expectedSize) {
    if (expectedSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
}

}  // namespace

std::shared_ptr<StreamBuffer> StreamBufferPool::GetStream(int32_t expectedSize, bool canWrite, bool canRead) {
    checkExpectedSize(expectedSize);
    Pools& p = pools();
    {
        std::lock_guard lock(p.streamLock);
        auto it = p.streamPool.find(expectedSize);
        if (it != p.streamPool.end() && !it->second.empty()) {
            // Taken from the front while recycling appends at the back, so the entry that has
            // waited longest leaves first.
            auto stream = std::move(it->second.front());
            it->second.pop_front();
            --p.streamCount;
            // Pooled streams wait with both flags on; the caller's flags must be in place before
            // the stream leaves.
            stream->SetOperate(canWrite, canRead);
            return stream;
        }
    }
    return std::make_shared<StreamBuffer>(expectedSize, canWrite, canRead);
}

// The caller must stop using the stream afterwards: the next GetStream of the same size may give
// this very object to someone else. Wiping is done before the lock is taken, so a large buffer
// does not block other threads.
void StreamBufferPool::RecycleStream(std::shared_ptr<StreamBuffer> stream) {
    if (!stream || stream->size() == 0) return;
    stream->ClearBuffer();
    // Any flags will do for rewinding; the next user sets its own.
    stream->SetOperate(true, true);
    // Goes through memStream(), which throws when both flags are off, so the flags have to be set
    // first.
    stream->ResetStream();
    Pools& p = pools();
    std::lock_guard lock(p.streamLock);
    p.streamPool[stream->size()].push_back(std::move(stream));
    ++p.streamCount;
}

ByteArray StreamBufferPool::GetBuffer(int32_t expectedSize) {
    checkExpectedSize(expectedSize);
    Pools& p = pools();
    {
        std::lock_guard lock(p.bufferLock);
        auto it = p.bufferPool.find(static_cast<size_t>(expectedSize));
        if (it != p.bufferPool.end() && !it->second.empty()) {
            // May still hold bytes from its previous use, while a newly allocated array is all
            // zeros.
            ByteArray buffer = std::move(it->second.front());
            it->second.pop_front();
            --p.bufferCount;
            return buffer;
        }
    }
    return ByteArray(static_cast<size_t>(expectedSize), 0);
}

ByteArray StreamBufferPool::GetBuffer(const StreamBuffer& streamBuffer) {
    return GetBuffer(streamBuffer, 0, streamBuffer.size());
}

ByteArray StreamBufferPool::GetBuffer(const StreamBuffer& streamBuffer, int32_t start, int32_t length) {
    if (start < 0 || length < 0 || static_cast<int64_t>(start) + length > streamBuffer.size())
        throw std::out_of_range("Offset and length were out of bounds for the array");
    // A length of 0 passes the range check above but throws std::invalid_argument here.
    ByteArray out = GetBuffer(length);
    std::memcpy(out.data(), streamBuffer.GetBuffer().data() + start, static_cast<size_t>(length));
    return out;
}

ByteArray StreamBufferPool::DeepCopy(std::span<const uint8_t> bytes) {
    ByteArray out = GetBuffer(static_cast<int32_t>(bytes.size()));
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

void StreamBufferPool::RecycleBuffer(ByteArray&& buffer) {
    if (buffer.empty()) return;
    Pools& p = pools();
    std::lock_guard lock(p.bufferLock);
    // The count covers all sizes together. At 500 an array is still accepted, making 501; the next
    // one is simply freed by its owner.
    if (p.bufferCount > BUFFER_POOL_SIZE) return;
    p.bufferPool[buffer.size()].push_back(std::move(buffer));
    ++p.bufferCount;
}

int32_t StreamBufferPool::streamCount() {
    std::lock_guard lock(pools().streamLock);
    return pools().streamCount;
}

int32_t StreamBufferPool::bufferCount() {
    std::lock_guard lock(pools().bufferLock);
    return pools().bufferCount;
}

}  // namespace zelua::gameserver::CustomDataStruct
