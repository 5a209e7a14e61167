#pragma once
// Sound clips decoded to samples: Ogg Vorbis and MPEG audio, and the web request kind that yields one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vanto/assets/Asset.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

enum class AudioType { UNKNOWN = 0, MPEG = 13, OGGVORBIS = 14 };

// Decoded samples, never changed once made; the mixer reads them while the clip may go away.
struct PcmBuffer {
    std::vector<float> samples;  // interleaved, in [-1, 1]
    int channels = 0;
    int frequency = 0;
    int64_t frames = 0;
};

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
std::shared_ptr<AudioClip> DecodeAudioFile(std::span<const uint8_t> bytes, std::string& error);

// Both return null with `error` set when the bytes are not a stream of that kind.
std::shared_ptr<AudioClip> DecodeOggVorbis(std::span<const uint8_t> bytes, std::string& error);
std::shared_ptr<AudioClip> DecodeMpeg(std::span<const uint8_t> bytes, std::string& error);

// The body decoded as a sound clip of the given kind; a body that does not decode is a
// DataProcessingError of the request.
class AudioClipReceiver : public BodyReceiver {
public:
    AudioClipReceiver(std::string url, AudioType type) : url_(std::move(url)), type_(type) {}
    bool OnComplete(std::vector<uint8_t>& body, std::string& error) override;
    const std::shared_ptr<AudioClip>& audioClip() const { return clip_; }
    AudioType type() const { return type_; }

private:
    std::string url_;
    AudioType type_;
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace vanto
