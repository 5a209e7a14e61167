#pragma once
#include <cstdint>

#include "vanto/audio/PcmBuffer.h"

namespace vanto::audio {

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

}  // namespace vanto::audio
