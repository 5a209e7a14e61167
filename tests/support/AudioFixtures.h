#pragma once
// Sound fixtures made at test time.
#include <cstdint>
#include <vector>

namespace zelua_test {

// A 440 Hz sine of amplitude 0.5, interleaved.
std::vector<float> SineWave(int frames, int channels, int rate);
// That sine encoded as an Ogg Vorbis stream.
std::vector<uint8_t> EncodeOggVorbis(int frames, int channels, int rate);

}  // namespace zelua_test
