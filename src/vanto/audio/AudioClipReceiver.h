#pragma once
// The web request kind that yields a sound clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vanto/audio/AudioClip.h"
#include "vanto/web/WebRequest.h"

namespace vanto {

// The body decoded as a sound clip of the given kind; a body that does not decode is a
// DataProcessingError of the request.
class AudioClipReceiver : public BodyReceiver {
public:
    AudioClipReceiver(std::string url, AudioType type) : url_(std::move(url)), type_(type) {}
    Status OnComplete(std::vector<uint8_t>& body) override;
    const std::shared_ptr<AudioClip>& audioClip() const { return clip_; }
    AudioType type() const { return type_; }

private:
    std::string url_;
    AudioType type_;
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace vanto
