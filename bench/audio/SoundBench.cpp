// What sound costs the frame: the main thread's time per frame with no sound, with 16 sources playing,
// and with 16 sources whose volume changes every frame (a fade), each frame timed alone while the
// mixing thread keeps up between frames, as it does in real time. Then the mixing thread's own cost:
// 16 voices mixed against the real time they last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "RatioReporter.h"
#include "vanto/audio/AudioService.h"
#include "vanto/audio/Mixer.h"
#include "vanto/audio/SoundSource.h"
#include "vanto/core/Engine.h"

namespace {

using vanto::audio::AudioService;

constexpr int kRate = AudioService::kDefaultSampleRate;

std::shared_ptr<vanto::AudioClip> Tone(double seconds, int channels) {
    int frames = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s[i * channels + c] = 0.2f * std::sin(6.2831853 * (220 + 30 * c) * i / kRate);
    return std::make_shared<vanto::AudioClip>("tone", channels, kRate, std::move(s));
}

enum class Load { None, Playing, Fading };

void FrameWith(benchmark::State& state, Load load) {
    vanto::EngineOptions eo;
    eo.clock = std::make_unique<vanto::VirtualClock>(1.0 / 60);
    vanto::Engine engine(std::move(eo));
    AudioService& sound = AudioService::Install(engine, {});
    auto clip = Tone(1.0, 2);
    std::vector<vanto::SoundSource*> sources;
    if (load != Load::None)
        for (int i = 0; i < 16; ++i) {
            auto* s = vanto::GameObject::Create("source")->AddComponent<vanto::SoundSource>();
            s->set_clip(clip);
            s->set_loop(true);
            s->set_pitch(0.9f + 0.01f * i);  // resampled, the mixer's slower path
            s->Play();
            sources.push_back(s);
        }
    engine.Step(2);
    int frame = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.RunFrame();
        if (load == Load::Fading)
            for (auto* s : sources) s->set_volume(0.5f + 0.5f * static_cast<float>((frame % 60) / 60.0));
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        sound.Flush();  // the mixing thread has a frame's time for this in real time
        ++frame;
    }
    state.counters["sounding"] = sound.soundingVoices();
}

void BM_FrameNoSound(benchmark::State& s) { FrameWith(s, Load::None); }
void BM_Frame16Sources(benchmark::State& s) { FrameWith(s, Load::Playing); }
void BM_Frame16SourcesFading(benchmark::State& s) { FrameWith(s, Load::Fading); }
BENCHMARK(BM_FrameNoSound)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame16Sources)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame16SourcesFading)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The mixing thread's work for one block of 1024 frames (23 ms of sound) with 16 voices.
void BM_Mix16VoicesBlock(benchmark::State& state) {
    vanto::audio::Mixer mixer(kRate, false, 0);
    auto clip = Tone(1.0, 2);
    for (int i = 0; i < 16; ++i) {
        vanto::audio::MixCommand c;
        c.kind = vanto::audio::MixCommand::Kind::Start;
        c.voice = static_cast<uint8_t>(i);
        c.pcm = clip->pcm().get();
        c.step = 0.9 + 0.01 * i;
        c.flag = true;
        c.seq = static_cast<uint64_t>(i + 1);
        mixer.commands().Push(c);
    }
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix16VoicesBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? -1.0 : it->second;  // microseconds
    };
    double none = t("BM_FrameNoSound/manual_time"), playing = t("BM_Frame16Sources/manual_time"),
           fading = t("BM_Frame16SourcesFading/manual_time"), mix = t("BM_Mix16VoicesBlock");
    if (none > 0 && playing > 0 && fading > 0) {
        std::printf("main thread per frame: no sound %.2f us, 16 sources playing %.2f us (%.2fx, +%.4f ms), "
                    "16 sources fading %.2f us (%.2fx, +%.4f ms); target: at most +0.2 ms\n",
                    none, playing, playing / none, (playing - none) / 1000, fading, fading / none,
                    (fading - none) / 1000);
    }
    if (mix > 0) {
        double real = 1024.0 / kRate * 1e6;
        std::printf("mixing 16 voices: %.1f us per 1024-frame block, %.2f%% of the %.0f us it plays for\n", mix,
                    100 * mix / real, real);
    }
    benchmark::Shutdown();
    return 0;
}
