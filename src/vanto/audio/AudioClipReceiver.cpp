/*
 * Decodes a finished response body into a clip named after its URL.
 */
#include "vanto/audio/AudioClipReceiver.h"

#include "vanto/base/Path.h"

namespace vanto {

Status AudioClipReceiver::OnComplete(std::vector<uint8_t>& body) {
    // The requested type decides, not the signature; UNKNOWN also goes to MPEG.
    auto clip = type_ == AudioType::OGGVORBIS ? DecodeOggVorbis(body) : DecodeMpeg(body);
    if (!clip) return Fail("Error: Cannot create AudioClip: " + clip.reason());
    clip_ = std::move(*clip);
    clip_->set_name(path::GetFileNameWithoutExtension(url_));
    return {};
}

}  // namespace vanto
