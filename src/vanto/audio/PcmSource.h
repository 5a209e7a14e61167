#pragma once
#include <cstdint>

namespace vanto::audio {

// What a device's callback calls: fills `frames` interleaved stereo 16-bit frames.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual void RenderPcm16(int16_t* out, int frames) = 0;
};

}  // namespace vanto::audio
