#pragma once
// Sound clips decoded to samples: Ogg Vorbis and MPEG audio.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/audio/PcmBuffer.h"
#include "vanto/base/Result.h"

namespace vanto {

enum class AudioType { UNKNOWN = 0, MPEG = 13, OGGVORBIS = 14 };

class AudioClip : public Asset {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int samples() const { return static_cast<int>(frames_); }
    float length() const { return frequency_ ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    // Interleaved samples in [-1, 1]; empty once destroyed.
    const std::vector<float>& data() const;
    // What playback holds on to; null once destroyed.
    const std::shared_ptr<const PcmBuffer>& pcm() const { return pcm_; }

protected:
    void ReleaseData() override { pcm_.reset(); }

private:
    int channels_;
    int frequency_;
    int64_t frames_;
    std::shared_ptr<const PcmBuffer> pcm_;
};

// Lets bundles hold sound clips (asset type AudioClip: the bytes of an Ogg Vorbis or MPEG file). Once
// per process, before such a bundle asset is loaded.
void RegisterAudioClipAssets();
// The file's bytes decoded by their signature: Ogg Vorbis ("OggS") or else MPEG audio.
Result<std::shared_ptr<AudioClip>> DecodeAudioFile(std::span<const uint8_t> bytes);

// Both fail when the bytes are not a stream of that kind.
Result<std::shared_ptr<AudioClip>> DecodeOggVorbis(std::span<const uint8_t> bytes);
Result<std::shared_ptr<AudioClip>> DecodeMpeg(std::span<const uint8_t> bytes);

}  // namespace vanto
