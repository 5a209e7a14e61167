#pragma once
// How the main thread tells the mixer what to play.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vanto/audio/PcmBuffer.h"

namespace vanto::audio {

struct MixCommand {
    enum class Kind : uint8_t { Start, Stop, Pause, Resume, Gain, Pitch, Loop, Seek, Master };
    Kind kind = Kind::Stop;
    uint8_t voice = 0;
    bool flag = false;  // Loop: the new value; Start: loops
    int64_t at = 0;     // the mix sample it takes effect at (stamped mixers)
    uint64_t seq = 0;   // numbered by the sender, in sending order
    const PcmBuffer* pcm = nullptr;
    double value = 0;   // Start, Seek: position in clip frames; Pitch: the step; Gain, Master: the gain
    float gain = 1;     // Start
    double step = 1;    // Start
};

// Single producer, single consumer, fixed capacity.
class CommandRing {
public:
    explicit CommandRing(size_t capacityPowerOfTwo = 4096);
    // Producer. False when full (nothing written).
    bool Push(const MixCommand& c);
    // Consumer.
    const MixCommand* Peek() const;
    void Pop();

private:
    std::vector<MixCommand> slots_;
    size_t mask_;
    alignas(64) std::atomic<uint64_t> head_{0};  // next to read (consumer)
    alignas(64) std::atomic<uint64_t> tail_{0};  // next to write (producer)
};

}  // namespace vanto::audio
