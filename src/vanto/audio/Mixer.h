#pragma once
// The mixer: voices summed into a stereo float stream. The main thread sends commands through a
// single-producer, single-consumer ring; the thread that renders (the sound device's callback or the
// headless clock) applies them and mixes, without locks and without allocating.
#include <atomic>
#include <cstdint>

#include "vanto/audio/CommandRing.h"
#include "vanto/audio/VoiceTrack.h"

namespace vanto::audio {

inline constexpr int kMaxVoices = 64;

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
