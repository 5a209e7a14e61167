/*
 * Synthesises a sine tone as interleaved float samples and can compress it in memory with
 * libvorbis and libogg. The encoder takes its input from the sine generator, spreads it over the
 * library's per-channel buffers and gathers the finished Ogg pages in a byte vector. Headers go
 * out first, then the audio, then the end of the stream.
 */
#include "support/AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

namespace zelua_test {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

std::vector<float> SineWave(int frames, int channels, int rate) {
    std::vector<float> s;
    // The result holds frames * channels values, with the same sample in each channel.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(0.5f * static_cast<float>(std::sin(2 * kPi * 440 * i / rate)));
    return s;
}

std::vector<uint8_t> EncodeOggVorbis(int frames, int channels, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::vector<uint8_t> out;
    // With force a partly filled page is emitted too; without it pages wait until libogg has
    // gathered enough data.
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
    // Vorbis audio must begin on a fresh page, so the header page is forced out here.
    flush(true);
    auto pcm = SineWave(frames, channels, rate);
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = pcm[i * channels + c];
    vorbis_analysis_wrote(&vd, frames);
    // A count of zero marks the end of input, which lets the encoder release its last blocks.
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

}  // namespace zelua_test
