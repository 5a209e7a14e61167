#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "support/Files.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/ToolPaths.h"
#include "vanto/audio/AudioClip.h"
#include "vanto/audio/Mixer.h"
#include "vanto/audio/WavFile.h"

namespace {

using namespace zelua_test;

// As a player would hear it: the sample game packed and staged, its start button pressed, and the
// mix the player wrote holds the click sound from the sample at which the game played it.
TEST(PlayerSoundTest, TheSampleGamesClickIsInTheWrittenMixWhereItWasPlayed) {
    zelua_test::TempDir dir;
    const std::string root = SourceDir();
    const std::string settings = root + "/samples/settings/zelua_settings.json";
    auto built = RunProcess(kPack, {"build", root + "/samples/game/AssetsPackage", dir / "bundles", "--channel",
                                    "CloseHotUpdate", "--rules", root + "/samples/game/rules.json", "--settings", settings});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    auto staged = RunProcess(kPack, {"stage", dir / "bundles", dir / "streaming", "--channel", "CloseHotUpdate",
                                     "--app-version", "1.0.0", "--res-version", "1.0.0", "--settings", settings});
    ASSERT_EQ(staged.exitCode, 0) << staged.err;
    const std::string wav = dir / "mix.wav";
    // At 30 frames a second the game's five frames between the click and its quit leave the whole blip.
    auto run = RunProcess(kPlayer, {"--streaming-assets", dir / "streaming", "--persistent-data", dir / "data",
                                    "--timeout", "30", "--fps", "30", "--click", "330,1000", "--audio-out", wav},
                          60);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(\[game\] click sound at ([0-9.]+) s of the mix)")))
        << run.out;
    const double playedAt = std::stod(m[1]);
    EXPECT_NE(run.out.find("zelua-player: sound mix of "), std::string::npos) << run.out;

    auto mix = vanto::audio::ReadWav(wav);
    ASSERT_TRUE(mix) << mix.reason();
    ASSERT_EQ(mix->sampleRate, 44100);
    ASSERT_EQ(mix->channels, 2);
    std::string ogg = ReadFile(root + "/samples/game/AssetsPackage/Sounds/click.ogg");
    auto decoded = vanto::DecodeOggVorbis(std::span(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size()));
    ASSERT_TRUE(decoded) << decoded.reason();
    auto clip = *decoded;
    ASSERT_EQ(clip->frequency(), 44100);
    const size_t start = static_cast<size_t>(std::llround(playedAt * 44100));  // printed to 0.1 ms: +-3 samples
    ASSERT_GE(mix->frames(), start + clip->samples()) << "the mix ends before the click is over";
    for (size_t i = 0; i + 4 < start; ++i) ASSERT_EQ(mix->samples[2 * i], 0) << "sound before the click, at " << i;
    // The click at the source's volume (0.8) on both channels, from where it was played; the printed
    // time is rounded, so the best of the few offsets it allows must match sample for sample.
    double best = 1e9;
    for (size_t at = start > 4 ? start - 4 : 0; at <= start + 4; ++at) {
        double worst = 0;
        for (int k = 0; k < clip->samples(); ++k) {
            int expected = vanto::audio::ToPcm16(0.8f * clip->data()[k]);
            worst = std::max({worst, std::fabs(mix->samples[2 * (at + k)] - expected),
                              std::fabs(mix->samples[2 * (at + k) + 1] - expected)});
        }
        best = std::min(best, worst);
    }
    EXPECT_LE(best, 1) << "the mix is not the clip at the sample it was played";
}

}  // namespace
