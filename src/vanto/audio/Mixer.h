#pragma once
// The mixer: voices summed into a stereo float stream. The main thread sends commands through a
// single-producer, single-consumer ring; the thread that renders (the sound device's callback or the
// headless clock) applies them and mixes, without locks and without allocating.
#include <atomic>
#include <cstdint>
#include <vector>

#include "vanto/audio/AudioClip.h"

namespace vanto::audio {

inline constexpr int kMaxVoices = 64;

// Where a voice is at mix sample `t` while it plays: position = segPos + (t - segStart) * step clip
// frames, wrapped into the clip when it loops. Both threads keep this form, so the main thread knows
// without asking what the mixer does at any sample.
struct VoiceTrack {
    const PcmBuffer* pcm = nullptr;
    double segPos = 0;
    int64_t segStart = 0;
    double step = 1;  // clip frames per output frame: pitch * clip rate / output rate
    float gain = 1;
    bool loop = false;
    bool paused = false;
    bool active = false;

    // The position at `t` (wrapped when looping); past the end when a one-time voice is over.
    double PositionAt(int64_t t) const;
    // Makes `t` the start of a new segment (before a change of pitch, pause or seek).
    void Rebase(int64_t t);
};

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

class Mixer {
public:
    // `stamped`: commands take effect at their own sample (headless, where the caller renders no
    // further than the main thread has published, so the mix is exact); otherwise each command applies
    // at the start of the block that finds it (a device, which runs on its own clock).
    Mixer(int sampleRate, bool stamped, int64_t startSample);

    int sampleRate() const { return rate_; }
    bool stamped() const { return stamped_; }
    CommandRing& commands() { return ring_; }

    // Render side. Mixes `frames` stereo frames into `out` (overwritten), from mix sample cursor(), and
    // applies the commands due by the end (with 0 frames: only that).
    void Render(float* out, int frames);
    int64_t cursor() const { return cursor_.load(std::memory_order_acquire); }
    // The sequence number of the last command applied: the main thread may drop what older commands
    // stopped using.
    uint64_t appliedSeq() const { return applied_.load(std::memory_order_acquire); }

private:
    void Apply(const MixCommand& c, int64_t t);
    // Applies the commands due at `t`; `until` is lowered to the stamp of the first one not yet due.
    void ApplyDue(int64_t t, int64_t* until);
    void MixVoice(VoiceTrack& v, float* out, int frames, int64_t t0);

    int rate_;
    bool stamped_;
    CommandRing ring_;
    VoiceTrack voices_[kMaxVoices];
    float master_ = 1;
    std::atomic<int64_t> cursor_;
    std::atomic<uint64_t> applied_{0};
};

// Float samples to 16-bit with saturation: a sum past full scale clips, never wraps around.
inline int16_t ToPcm16(float v) {
    if (!(v > -1.0f)) return v != v ? 0 : -32768;
    if (v >= 1.0f) return 32767;
    return static_cast<int16_t>(v * 32767.0f + (v >= 0 ? 0.5f : -0.5f));
}

}  // namespace vanto::audio
