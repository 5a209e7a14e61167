/*
 * Turns Ogg Vorbis or MPEG bytes held in memory into clips of interleaved float samples. The
 * signature picks the decoder; each decoder collects the whole sound before it builds a clip with
 * an empty name, which the registered asset decoder then fills in. The samples live in a shared
 * immutable buffer, so playback can keep them after the clip itself has let go.
 */
#include "vanto/audio/AudioClip.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vanto {

// The frame count is taken before the samples are moved into the buffer: 88200 samples in 2
// channels make 44100 frames. Zero channels give zero frames instead of a division by zero.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Asset(std::move(name), AssetType::AudioClip), channels_(channels), frequency_(frequency),
      frames_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->samples = std::move(samples);
    pcm->channels = channels;
    pcm->frequency = frequency;
    pcm->frames = frames_;
    pcm_ = std::move(pcm);
}

// The static empty vector gives the returned reference something to refer to once pcm_ has been
// released.
const std::vector<float>& AudioClip::data() const {
    static const std::vector<float> none;
    return pcm_ ? pcm_->samples : none;
}

namespace {

// The read position over the caller's bytes, which must outlive the decoder. pos stays within 0
// and bytes.size(), so the subtraction in MemRead cannot wrap.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

// Follows the fread contract: the result counts items, not bytes, and 0 at the end tells
// vorbisfile that the stream is over.
size_t MemRead(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    size_t want = size * nmemb;
    size_t left = s->bytes.size() - s->pos;
    size_t n = std::min(want, left);
    std::memcpy(ptr, s->bytes.data() + s->pos, n);
    s->pos += n;
    return size ? n / size : 0;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(s->pos)
                                                                 : static_cast<long long>(s->bytes.size());
    long long target = base + offset;
    // The end itself is a valid target, since vorbisfile seeks there to learn the length. A
    // refused seek leaves pos unchanged.
    if (target < 0 || target > static_cast<long long>(s->bytes.size())) return -1;
    s->pos = static_cast<size_t>(target);
    return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->pos); }

}  // namespace

Result<std::shared_ptr<AudioClip>> DecodeOggVorbis(std::span<const uint8_t> bytes) {
    MemoryStream stream{bytes};
    OggVorbis_File vf;
    // There is no close callback because the stream is a local variable that needs no closing.
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, cb) != 0) return Fail("not an Ogg Vorbis stream");
    vorbis_info* info = ov_info(&vf, -1);
    // Channels and rate are copied now because info belongs to vf and is gone after ov_clear.
    int channels = info ? info->channels : 0;
    int rate = info ? static_cast<int>(info->rate) : 0;
    std::vector<float> samples;
    int section = 0;
    while (true) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // A negative count reports a gap or corrupt data; the whole clip is then rejected rather
        // than returned with a piece missing.
        if (n < 0) {
            ov_clear(&vf);
            return Fail("damaged Ogg Vorbis stream");
        }
        // vorbisfile delivers one array per channel and n counts frames, so this interleaves them:
        // L0, R0, L1, R1 for stereo.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    if (channels <= 0 || rate <= 0) return Fail("Ogg Vorbis stream without audio");
    return std::make_shared<AudioClip>("", channels, rate, std::move(samples));
}

Result<std::shared_ptr<AudioClip>> DecodeMpeg(std::span<const uint8_t> bytes) {
#if MPG123_API_VERSION < 46
    // Older mpg123 needs one global init before the first handle; call_once keeps concurrent
    // decodes from racing on it.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
#endif
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return Fail("cannot start the MPEG decoder");
    // Only real frames count: a body of something else must not decode as noise.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, 0, 0);
    // Clearing the format list and allowing only signed 16-bit output is what lets take() read the
    // buffer as int16_t.
    mpg123_format_none(mh);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(mh);
    std::vector<float> samples;
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<unsigned char> out(16384);
    size_t done = 0;
    // The whole body is fed in this first call; the later calls pass no input and only draw out
    // the remaining output.
    int ret = mpg123_decode(mh, bytes.data(), bytes.size(), out.data(), out.size(), &done);
    auto take = [&](size_t n) {
        auto* s16 = reinterpret_cast<const int16_t*>(out.data());
        // Done counts bytes, two to a sample. Dividing by 32768 maps -32768 to -1.0 and 32767 to
        // just under 1.0.
        for (size_t i = 0; i < n / 2; ++i) samples.push_back(s16[i] / 32768.0f);
    };
    while (true) {
        if (ret == MPG123_NEW_FORMAT) mpg123_getformat(mh, &rate, &channels, &encoding);
        take(done);
        // All input was fed at the start, so NEED_MORE is the normal end here and not a failure.
        if (ret == MPG123_ERR || ret == MPG123_NEED_MORE || ret == MPG123_DONE) break;
        ret = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
    }
    bool failed = ret == MPG123_ERR;
    mpg123_delete(mh);
    // Bytes without a single frame can end in NEED_MORE with no error, so the empty result has to
    // be checked too.
    if (failed || channels <= 0 || rate <= 0 || samples.empty()) return Fail("not an MPEG audio stream");
    return std::make_shared<AudioClip>("", channels, static_cast<int>(rate), std::move(samples));
}

Result<std::shared_ptr<AudioClip>> DecodeAudioFile(std::span<const uint8_t> bytes) {
    // The length test comes first so that memcmp does not read past a shorter body.
    bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    return ogg ? DecodeOggVorbis(bytes) : DecodeMpeg(bytes);
}

void RegisterAudioClipAssets() {
    RegisterAssetDecoder(AssetType::AudioClip,
                         [](std::string name, std::vector<uint8_t>& bytes) -> Result<std::shared_ptr<Asset>> {
                             auto clip = DecodeAudioFile(bytes);
                             if (!clip) return Fail(clip.reason());
                             (*clip)->set_name(std::move(name));
                             return std::shared_ptr<Asset>(std::move(*clip));
                         });
}

}  // namespace vanto
