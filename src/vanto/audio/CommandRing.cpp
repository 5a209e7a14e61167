/*
 * Hands commands from one thread to another through counters that only grow. The release store of
 * tail_ publishes a filled slot, and that of head_ gives it back for reuse.
 */
#include "vanto/audio/CommandRing.h"

namespace vanto::audio {

CommandRing::CommandRing(size_t capacity) : slots_(capacity), mask_(capacity - 1) {}

bool CommandRing::Push(const MixCommand& c) {
    uint64_t tail = tail_.load(std::memory_order_relaxed);
    // The ring is full when the counters differ by the whole capacity: with 4096 slots, mask_ is
    // 4095 and a difference of 4096 is refused.
    if (tail - head_.load(std::memory_order_acquire) > mask_) return false;
    slots_[tail & mask_] = c;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

const MixCommand* CommandRing::Peek() const {
    uint64_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[head & mask_];
}

void CommandRing::Pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

}  // namespace vanto::audio
