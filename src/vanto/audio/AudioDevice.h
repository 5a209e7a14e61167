#pragma once
#include "vanto/audio/PcmSource.h"
#include "vanto/base/Result.h"

namespace vanto::audio {

// A sound device that pulls the mix on its own thread.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts pulling from `source` at `sampleRate`; fails when there is no usable device.
    virtual Status Open(int sampleRate, PcmSource* source) = 0;
    // Stops pulling; `source` is not called once this returns.
    virtual void Close() = 0;
};

}  // namespace vanto::audio
