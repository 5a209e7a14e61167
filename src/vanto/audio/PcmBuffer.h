#pragma once
#include <cstdint>
#include <vector>

namespace vanto {

// Decoded samples, never changed once made; the mixer reads them while the clip may go away.
struct PcmBuffer {
    std::vector<float> samples;  // interleaved, in [-1, 1]
    int channels = 0;
    int frequency = 0;
    int64_t frames = 0;
};

}  // namespace vanto
