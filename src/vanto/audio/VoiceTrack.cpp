/*
 * Works out where a voice is in its clip from its current segment. Looping positions are folded
 * back: frame 250 of a 100-frame clip becomes 50.
 */
#include "vanto/audio/VoiceTrack.h"

#include <cmath>

namespace vanto::audio {

double VoiceTrack::PositionAt(int64_t t) const {
    double pos = paused ? segPos : segPos + static_cast<double>(t - segStart) * step;
    if (loop && pcm && pcm->frames > 0 && pos >= static_cast<double>(pcm->frames))
        pos = std::fmod(pos, static_cast<double>(pcm->frames));
    return pos;
}

void VoiceTrack::Rebase(int64_t t) {
    // The position must be taken first, as PositionAt still needs the old segStart.
    segPos = PositionAt(t);
    segStart = t;
}

}  // namespace vanto::audio
