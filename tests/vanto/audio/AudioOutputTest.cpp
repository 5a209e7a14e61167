/*
 * Exercises the ways WAV reading, WAV writing and the sound service's output can fail, each with a
 * message that names the cause. Small RIFF files are assembled in memory and written under the
 * test's root directory for the reader. The service tests install an AudioService whose file or
 * device cannot be opened, play a constant clip for a few frames, then flush and look at the log,
 * the source and the mix file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Files.h"
#include "vanto/audio/AudioService.h"
#include "vanto/audio/SoundSource.h"
#include "vanto/audio/WavFile.h"

namespace {

using vanto::LogType;
using vanto::audio::AudioService;

// A RIFF file of the given chunks (id followed by its body).
std::string Riff(const std::vector<std::pair<std::string, std::string>>& chunks) {
    // Lowest byte first, as RIFF stores numbers: 44100 (0xAC44) becomes 44 AC 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string body = "WAVE";
    // No pad byte follows a chunk, so bodies need an even length, as the 16 and 4 bytes used here
    // have.
    for (const auto& [id, data] : chunks) body += id + u32(uint32_t(data.size())) + data;
    // The size leaves out the eight bytes of "RIFF" and itself: the good file below has 4 + 24 +
    // 12 = 40.
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// A "fmt " chunk body: PCM of `bits` per sample, stereo, 44100 Hz.
std::string Format(uint16_t bits) {
    // Zero-filled, so the high bytes of the short fields need no writing, and the byte rate and
    // block align stay 0.
    std::string f(16, '\0');
    f[0] = 1;  // PCM
    f[2] = 2;  // channels
    const uint32_t rate = 44100;
    std::memcpy(&f[4], &rate, 4);
    f[14] = char(bits);
    return f;
}

class AudioOutputTest : public zelua_test::EngineTest {};

TEST_F(AudioOutputTest, AFileThatIsNotASixteenBitMixIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "", "cannot read "},
        {"not RIFF", "OggS and then some bytes", " is not a WAV file"},
        {"8-bit", Riff({{"fmt ", Format(8)}, {"data", "abcd"}}), " is not 16-bit PCM"},
        {"no data", Riff({{"fmt ", Format(16)}}), " has no PCM data"},
    };
    for (const Case& c : cases) {
        const std::string path = root_ / (std::string(c.name) + ".wav");
        if (!c.bytes.empty()) zelua_test::WriteFile(path, c.bytes);
        auto read = vanto::audio::ReadWav(path);
        EXPECT_FALSE(read) << c.name;
        EXPECT_NE(read.reason().find(c.reason), std::string::npos) << c.name << ": " << read.reason();
        EXPECT_NE(read.reason().find(path), std::string::npos) << c.name << ": " << read.reason();
    }
    auto good = vanto::audio::ReadWav([&] {
        const std::string path = root_ / "good.wav";
        // The length is given because the bytes contain zeros; as a plain C string the data would
        // end after the first byte. Low byte first, they read as 1 and 2, one stereo frame.
        zelua_test::WriteFile(path, Riff({{"fmt ", Format(16)}, {"data", std::string("\x01\x00\x02\x00", 4)}}));
        return path;
    }());
    ASSERT_TRUE(good) << good.reason();
    EXPECT_EQ(good->samples, (std::vector<int16_t>{1, 2}));
}

TEST_F(AudioOutputTest, AMixFileThatCannotBeMadeIsLoggedAndTheSoundGoesOn) {
    const std::string path = root_ / "no/such/dir/mix.wav";
    auto opened = vanto::audio::WavWriter::Open(path, 44100, 2);
    EXPECT_FALSE(opened);
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // system's own cause after the colon open.
    EXPECT_EQ(opened.reason().rfind("cannot write the mix to " + path + ": ", 0), 0u) << opened.reason();

    AudioService::Options o;
    o.wavPath = path;
    AudioService& sound = AudioService::Install(engine(), std::move(o));
    EXPECT_EQ(log_->Count("audio: cannot write the mix to " + path, LogType::Error), 1);
    // 4410 samples last 0.1 s, three frames at 30 per second, so the source must still be playing
    // after one.
    auto clip = std::make_shared<vanto::AudioClip>("c", 1, 44100, std::vector<float>(4410, 0.5f));
    auto* s = vanto::GameObject::Create("s")->AddComponent<vanto::SoundSource>();
    s->set_clip(clip);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    sound.Flush();
    EXPECT_TRUE(s->isPlaying());
}

// A sound device that is not there.
class MissingDevice : public vanto::audio::AudioDevice {
public:
    vanto::Status Open(int, vanto::audio::PcmSource*) override { return vanto::Fail("no audio hardware"); }
    void Close() override {}
};

TEST_F(AudioOutputTest, ADeviceThatDoesNotOpenLeavesTheMixHeadlessAndSaysWhy) {
    AudioService::Options o;
    o.wavPath = root_ / "mix.wav";
    o.device = std::make_unique<MissingDevice>();
    AudioService& sound = AudioService::Install(engine(), std::move(o));
    EXPECT_FALSE(sound.hasDevice());
    EXPECT_EQ(log_->Count("audio: no sound device (no audio hardware); the game runs without sound",
                          LogType::Warning),
              1);

    // The headless mix still reaches the file the device would have tapped.
    auto clip = std::make_shared<vanto::AudioClip>("c", 1, 44100, std::vector<float>(4410, 0.5f));
    auto* s = vanto::GameObject::Create("s")->AddComponent<vanto::SoundSource>();
    s->set_clip(clip);
    s->Play();
    // The first frame starts at time 0 and the second 1470 samples later, so two are needed before
    // the mix has any length.
    Frames(2);
    sound.Flush();
    auto mix = vanto::audio::ReadWav(root_ / "mix.wav");
    ASSERT_TRUE(mix) << mix.reason();
    ASSERT_GT(mix->frames(), 0u);
    EXPECT_EQ(mix->samples[0], vanto::audio::ToPcm16(0.5f));
}

}  // namespace
