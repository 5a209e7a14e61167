#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <cstring>

#include "support/AudioFixtures.h"
#include "support/EngineFixture.h"
#include "vanto/audio/AudioClip.h"
#include "vanto/audio/AudioClipReceiver.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> Sine(int frames, int channels) { return zelua_test::SineWave(frames, channels, kRate); }

std::vector<uint8_t> EncodeOgg(int frames, int channels) { return zelua_test::EncodeOggVorbis(frames, channels, kRate); }

// LAME wants its settings made before lame_init_params, and the flush has to come after the last
// samples and before lame_close.
std::vector<uint8_t> EncodeMp3(int frames, int channels) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_init_params(lame);
    auto pcm = Sine(frames, channels);
    std::vector<short> s16;
    for (float f : pcm) s16.push_back(static_cast<short>(f * 32767));
    // Sized for the worst case, then cut to the bytes really written: 22050 frames reserve 44100 +
    // 7200 + 16384 = 67684 bytes.
    std::vector<uint8_t> out(frames * 2 + 7200 + 16384);
    // Both calls count samples per channel, so stereo passes frames too, not the doubled size of
    // s16.
    int n = channels == 1 ? lame_encode_buffer(lame, s16.data(), nullptr, frames, out.data(), static_cast<int>(out.size()))
                          : lame_encode_buffer_interleaved(lame, s16.data(), frames, out.data(), static_cast<int>(out.size()));
    // LAME holds back the last samples until it is flushed; without this the end of the sound
    // would be missing.
    n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(n);
    return out;
}

// An empty clip gives 0 instead of dividing by zero, and so misses the expected loudness.
double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

TEST(AudioClipTest, DecodesOggVorbisAndMpegToSamples) {
    struct Case {
        const char* name;
        int channels;
        std::vector<uint8_t> bytes;
        vanto::Result<std::shared_ptr<vanto::AudioClip>> (*decode)(std::span<const uint8_t>);
    };
    std::vector<Case> cases = {
        {"ogg mono", 1, EncodeOgg(kRate / 2, 1), vanto::DecodeOggVorbis},
        {"ogg stereo", 2, EncodeOgg(kRate / 2, 2), vanto::DecodeOggVorbis},
        {"mp3 mono", 1, EncodeMp3(kRate / 2, 1), vanto::DecodeMpeg},
        {"mp3 stereo", 2, EncodeMp3(kRate / 2, 2), vanto::DecodeMpeg},
    };
    for (auto& c : cases) {
        auto decoded = c.decode(c.bytes);
        ASSERT_TRUE(decoded) << c.name << ": " << decoded.reason();
        auto clip = *decoded;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), kRate) << c.name;
        // Encoders pad the ends (MPEG by up to a few frames); the half second must be there.
        EXPECT_GE(clip->length(), 0.49) << c.name;
        // 0.6 s is 26460 frames, which leaves 4410 for padding. Stereo samples miscounted as
        // frames would give about 1 s and fail.
        EXPECT_LE(clip->length(), 0.6) << c.name;
        // A 0.5-amplitude sine has an RMS of about 0.354.
        EXPECT_NEAR(Rms(clip->data()), 0.354, 0.05) << c.name;
    }
}

TEST(AudioClipTest, BytesOfAnotherKindAreRefused) {
    // An MPEG frame begins with a run of set bits and an Ogg page with "OggS"; repeated 0x42 bytes
    // contain neither.
    std::vector<uint8_t> garbage(5000, 0x42);
    auto ogg = EncodeOgg(1000, 1);
    // Only the first bytes of a real stream: refused, never read past the end.
    for (auto decoded : {vanto::DecodeOggVorbis(garbage), vanto::DecodeMpeg(garbage),
                         vanto::DecodeOggVorbis(std::span<const uint8_t>(ogg.data(), 40))}) {
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(decoded.reason().empty());
    }
}

class AudioDownloadTest : public zelua_test::RuntimeTest {};

TEST_F(AudioDownloadTest, BodyReceiverYieldsAClipOrADataProcessingError) {
    auto ogg = EncodeOgg(kRate / 4, 1);
    std::string good = root_ / "voice.ogg";
    zelua_test::WriteFile(good, std::string(ogg.begin(), ogg.end()));
    std::string bad = root_ / "noise.mp3";
    zelua_test::WriteFile(bad, std::string(3000, 'x'));

    auto okHandler = std::make_shared<vanto::AudioClipReceiver>("file://" + good, vanto::AudioType::OGGVORBIS);
    auto ok = vanto::WebRequest::Get("file://" + good);
    ok->SetBodyReceiver(okHandler);
    ok->SendWebRequest();
    auto badHandler = std::make_shared<vanto::AudioClipReceiver>("file://" + bad, vanto::AudioType::MPEG);
    auto fail = vanto::WebRequest::Get("file://" + bad);
    fail->SetBodyReceiver(badHandler);
    fail->SendWebRequest();
    ASSERT_TRUE(FramesUntil([&] { return ok->IsDone() && fail->IsDone(); }));
    EXPECT_EQ(ok->result(), vanto::WebRequestResult::Success) << ok->error();
    ASSERT_NE(okHandler->audioClip(), nullptr);
    EXPECT_EQ(okHandler->audioClip()->name(), "voice");
    // The file itself can be read; it is the body that does not decode, hence this result.
    EXPECT_EQ(fail->result(), vanto::WebRequestResult::DataProcessingError);
    EXPECT_EQ(badHandler->audioClip(), nullptr);
}

}  // namespace
