// The rendering side must never allocate: it runs in the sound device's callback. Every allocation of
// this test program made while a thread has counting on is counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support/EngineFixture.h"
#include "vanto/audio/AudioService.h"
#include "vanto/audio/Mixer.h"
#include "vanto/audio/SoundSource.h"

namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vanto::audio::AudioService;

// Stands in for a device: pulls the mix on the test's thread, counting allocations while it does.
class CountingDevice : public vanto::audio::AudioDevice {
public:
    vanto::Status Open(int, vanto::audio::PcmSource* source) override {
        source_ = source;
        return {};
    }
    void Close() override { source_ = nullptr; }
    long Pull(int frames) {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        tAllocations = 0;
        tCounting = true;
        source_->RenderPcm16(out.data(), frames);
        tCounting = false;
        peak_ = 0;
        for (int16_t v : out) peak_ = std::max(peak_, std::abs(int(v)));
        return tAllocations;
    }
    int peak_ = 0;

private:
    vanto::audio::PcmSource* source_ = nullptr;
};

class RenderAllocationTest : public zelua_test::EngineTest {};

TEST_F(RenderAllocationTest, PullingTheMixAllocatesNothingWhateverTheCommands) {
    // The counting itself works.
    tCounting = true;
    auto* probe = new int(1);
    tCounting = false;
    delete probe;
    ASSERT_EQ(tAllocations, 1);

    auto device = std::make_unique<CountingDevice>();
    CountingDevice* dev = device.get();
    AudioService::Options o;
    o.wavPath = root_ / "tap.wav";  // the device's mix is also tapped for the file
    o.device = std::move(device);
    AudioService& sound = AudioService::Install(engine(), std::move(o));
    ASSERT_TRUE(sound.hasDevice());
    auto clip = std::make_shared<vanto::AudioClip>("c", 2, 22050, std::vector<float>(2 * 3000, 0.25f));
    std::vector<vanto::SoundSource*> sources;
    for (int i = 0; i < 16; ++i) {
        auto* s = vanto::GameObject::Create("s")->AddComponent<vanto::SoundSource>();
        s->set_clip(clip);
        s->set_loop(i % 2 == 0);
        sources.push_back(s);
    }
    Frames(1);
    for (int round = 0; round < 20; ++round) {
        // Starts, effects, pauses, seeks, pitch, volume, loop and stops between pulls.
        for (size_t i = 0; i < sources.size(); ++i) {
            auto* s = sources[i];
            switch ((round + i) % 6) {
                case 0: s->Play(); break;
                case 1: s->PlayOnce(clip, 0.5f); break;
                case 2: s->Pause(); break;
                case 3: s->Resume(); s->set_position(0.01); break;
                case 4: s->set_pitch(0.7f + 0.1f * (round % 5)); s->set_volume(0.3f); break;
                case 5: s->set_loop(!s->loop()); if (round % 4 == 0) s->Stop(); break;
            }
        }
        sound.set_volume(round % 2 ? 0.5f : 1.0f);
        Frames(1);
        EXPECT_EQ(dev->Pull(1470), 0) << "round " << round;
        EXPECT_EQ(dev->Pull(4096), 0) << "round " << round << ", a pull longer than a block";
    }
    EXPECT_GT(dev->peak_, 0) << "nothing was mixed";
}

}  // namespace
