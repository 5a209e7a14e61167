#include <gtest/gtest.h>
#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

#include "support/EngineFixture.h"
#include "vanto/audio/AudioClip.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(int frames, int channels) {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(0.5f * static_cast<float>(std::sin(2 * kPi * 440 * i / kRate)));
    return s;
}

std::vector<uint8_t> EncodeOgg(int frames, int channels) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, kRate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::vector<uint8_t> out;
    auto flush = [&](bool force) {
        ogg_page og;
        while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    flush(true);
    auto pcm = Sine(frames, channels);
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = pcm[i * channels + c];
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            flush(false);
        }
    }
    flush(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> EncodeMp3(int frames, int channels) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_init_params(lame);
    auto pcm = Sine(frames, channels);
    std::vector<short> s16;
    for (float f : pcm) s16.push_back(static_cast<short>(f * 32767));
    std::vector<uint8_t> out(frames * 2 + 7200 + 16384);
    int n = channels == 1 ? lame_encode_buffer(lame, s16.data(), nullptr, frames, out.data(), static_cast<int>(out.size()))
                          : lame_encode_buffer_interleaved(lame, s16.data(), frames, out.data(), static_cast<int>(out.size()));
    n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(n);
    return out;
}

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
        std::shared_ptr<vanto::AudioClip> (*decode)(std::span<const uint8_t>, std::string&);
    };
    std::vector<Case> cases = {
        {"ogg mono", 1, EncodeOgg(kRate / 2, 1), vanto::DecodeOggVorbis},
        {"ogg stereo", 2, EncodeOgg(kRate / 2, 2), vanto::DecodeOggVorbis},
        {"mp3 mono", 1, EncodeMp3(kRate / 2, 1), vanto::DecodeMpeg},
        {"mp3 stereo", 2, EncodeMp3(kRate / 2, 2), vanto::DecodeMpeg},
    };
    for (auto& c : cases) {
        std::string error;
        auto clip = c.decode(c.bytes, error);
        ASSERT_NE(clip, nullptr) << c.name << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), kRate) << c.name;
        // Encoders pad the ends (MPEG by up to a few frames); the half second must be there.
        EXPECT_GE(clip->length(), 0.49) << c.name;
        EXPECT_LE(clip->length(), 0.6) << c.name;
        // A 0.5-amplitude sine has an RMS of about 0.354.
        EXPECT_NEAR(Rms(clip->data()), 0.354, 0.05) << c.name;
    }
}

TEST(AudioClipTest, BytesOfAnotherKindAreRefused) {
    std::vector<uint8_t> garbage(5000, 0x42);
    auto ogg = EncodeOgg(1000, 1);
    std::string error;
    EXPECT_EQ(vanto::DecodeOggVorbis(garbage, error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(vanto::DecodeMpeg(garbage, error), nullptr);
    EXPECT_FALSE(error.empty());
    // Only the first bytes of a real stream: refused, never read past the end.
    error.clear();
    EXPECT_EQ(vanto::DecodeOggVorbis(std::span<const uint8_t>(ogg.data(), 40), error), nullptr);
    EXPECT_FALSE(error.empty());
}

class AudioDownloadTest : public zelua_test::RuntimeTest {};

TEST_F(AudioDownloadTest, DownloadHandlerYieldsAClipOrADataProcessingError) {
    auto ogg = EncodeOgg(kRate / 4, 1);
    std::string good = root_ / "voice.ogg";
    zelua_test::WriteFile(good, std::string(ogg.begin(), ogg.end()));
    std::string bad = root_ / "noise.mp3";
    zelua_test::WriteFile(bad, std::string(3000, 'x'));

    auto okHandler = std::make_shared<vanto::DownloadHandlerAudioClip>("file://" + good, vanto::AudioType::OGGVORBIS);
    auto ok = vanto::WebRequest::Get("file://" + good);
    ok->SetDownloadHandler(okHandler);
    ok->SendWebRequest();
    auto badHandler = std::make_shared<vanto::DownloadHandlerAudioClip>("file://" + bad, vanto::AudioType::MPEG);
    auto fail = vanto::WebRequest::Get("file://" + bad);
    fail->SetDownloadHandler(badHandler);
    fail->SendWebRequest();
    ASSERT_TRUE(FramesUntil([&] { return ok->IsDone() && fail->IsDone(); }));
    EXPECT_EQ(ok->result(), vanto::WebRequestResult::Success) << ok->error();
    ASSERT_NE(okHandler->audioClip(), nullptr);
    EXPECT_EQ(okHandler->audioClip()->name(), "voice");
    EXPECT_EQ(fail->result(), vanto::WebRequestResult::DataProcessingError);
    EXPECT_EQ(badHandler->audioClip(), nullptr);
}

}  // namespace
