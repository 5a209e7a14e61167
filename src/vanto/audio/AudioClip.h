#pragma once
// Sound clips decoded to samples: Ogg Vorbis and MPEG audio, and the web request kind that yields one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vanto/core/Object.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

enum class AudioType { UNKNOWN = 0, MPEG = 13, OGGVORBIS = 14 };

class AudioClip : public Object {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int samples() const { return channels_ ? static_cast<int>(data_.size() / channels_) : 0; }
    float length() const { return frequency_ ? static_cast<float>(samples()) / frequency_ : 0.0f; }
    // Interleaved samples in [-1, 1].
    const std::vector<float>& data() const { return data_; }

protected:
    void DestroyNow() override { destroyed_ = true; }

private:
    int channels_;
    int frequency_;
    std::vector<float> data_;
};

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
