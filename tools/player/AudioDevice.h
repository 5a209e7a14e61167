#pragma once
// The desktop's sound device through SDL2's audio.
#include <memory>

#include "vanto/audio/AudioService.h"

namespace zelua::player {

std::unique_ptr<vanto::audio::AudioDevice> MakeSdlAudioDevice();

}  // namespace zelua::player
