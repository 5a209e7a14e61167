#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/AudioFixtures.h"
#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/audio/AudioService.h"
#include "vanto/audio/Mixer.h"
#include "vanto/audio/SoundSource.h"
#include "vanto/audio/WavFile.h"

namespace {

using vanto::AudioClip;
using vanto::SoundSource;
using vanto::audio::AudioService;

constexpr int kRate = AudioService::kDefaultSampleRate;
constexpr int kFrameSamples = kRate / 30;  // the test engine runs at 30 frames per second

// A mono clip whose every sample is `level`.
std::shared_ptr<AudioClip> Level(float level, int frames) {
    return std::make_shared<AudioClip>("level", 1, kRate, std::vector<float>(frames, level));
}

// A mono clip counting up: sample i is (i + 1) / step, so a sample of the mix tells where in the clip
// it is (keep frames below step: past full scale the mix saturates and tells nothing).
std::shared_ptr<AudioClip> Ramp(int frames, int rate = kRate, float step = 1000) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = static_cast<float>(i + 1) / step;
    return std::make_shared<AudioClip>("ramp", 1, rate, std::move(s));
}

// Sample i of a ramp as the mix has it at full volume; neighbours differ by two steps of 16 bits.
constexpr float kLongStep = 16384;
int16_t LongRampAt(int64_t i) { return vanto::audio::ToPcm16(static_cast<float>(i + 1) / kLongStep); }

int16_t Pcm(float v) { return vanto::audio::ToPcm16(v); }

class SoundMixTest : public zelua_test::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        wav_ = root_ / "mix.wav";
        AudioService::Options o;
        o.wavPath = wav_;
        service_ = &AudioService::Install(engine(), std::move(o));
    }
    SoundSource* Source(const char* name = "speaker") {
        return vanto::GameObject::Create(name)->AddComponent<SoundSource>();
    }
    // The left channel of everything mixed so far (the sources are mono: both channels carry it).
    std::vector<int16_t> Mixed() {
        service_->Flush();
        auto w = vanto::audio::ReadWav(wav_);
        EXPECT_TRUE(w) << w.reason();
        std::vector<int16_t> left;
        if (!w) return left;
        EXPECT_EQ(w->sampleRate, kRate);
        EXPECT_EQ(w->channels, 2);
        for (size_t i = 0; i < w->frames(); ++i) {
            EXPECT_EQ(w->samples[2 * i], w->samples[2 * i + 1]) << "frame " << i;
            if (w->samples[2 * i] != w->samples[2 * i + 1]) break;
            left.push_back(w->samples[2 * i]);
        }
        return left;
    }
    std::string wav_;
    AudioService* service_ = nullptr;
};

// Where a sound starts in the mix, how loud it is and how long it lasts, in one table: each case plays
// something at the start of frame 10 and states every sample of the frames that follow.
TEST_F(SoundMixTest, ASoundStartsAtItsFramesSampleAtItsVolumeForItsLength) {
    struct Case {
        const char* name;
        std::function<void(SoundMixTest&)> play;
        std::function<float(int k)> expected;  // mix value k samples after the start
    };
    const int n = 2000;
    std::vector<Case> cases = {
        {"a clip as it is",
         [](SoundMixTest& t) {
             auto* s = t.Source();
             s->set_clip(Level(0.25f, 3000));
             s->Play();
         },
         [](int k) { return k < 3000 ? 0.25f : 0.0f; }},
        {"at half volume, under a global volume of one half",
         [](SoundMixTest& t) {
             t.service_->set_volume(0.5f);
             auto* s = t.Source();
             s->set_clip(Level(0.8f, 3000));
             s->set_volume(0.5f);
             s->Play();
         },
         [](int k) { return k < 3000 ? 0.2f : 0.0f; }},
        {"a short clip ends, a looping one starts over",
         [](SoundMixTest& t) {
             auto* once = t.Source("once");
             once->set_clip(Ramp(300));
             once->Play();
             auto* looped = t.Source("looped");
             looped->set_clip(Level(0.5f, 700));
             looped->set_loop(true);
             looped->Play();
         },
         [](int k) { return (k < 300 ? (k + 1) / 1000.0f : 0.0f) + 0.5f; }},
        {"a clip at half the mix rate plays at its own speed",
         [](SoundMixTest& t) {
             auto* s = t.Source();
             s->set_clip(Ramp(1000, kRate / 2));
             s->Play();
         },
         // Sample k of the mix is half way into the clip's sample k / 2: linearly between neighbours.
         [](int k) {
             if (k >= 2000) return 0.0f;
             float a = (k / 2 + 1) / 1000.0f, b = k / 2 + 1 < 1000 ? (k / 2 + 2) / 1000.0f : a;
             return k % 2 ? (a + b) / 2 : a;
         }},
        {"at pitch 2 a clip plays twice as fast",
         [](SoundMixTest& t) {
             auto* s = t.Source();
             s->set_clip(Ramp(3000, kRate, 4000));
             s->set_pitch(2);
             s->Play();
         },
         [](int k) { return k < 1500 ? (2 * k + 1) / 4000.0f : 0.0f; }},
        {"a one-time effect over the clip, at the source's volume times its own",
         [](SoundMixTest& t) {
             auto* s = t.Source();
             s->set_clip(Level(0.1f, 5000));
             s->set_volume(0.5f);
             s->Play();
             s->PlayOnce(Level(0.4f, 1000), 0.5f);
         },
         [](int k) { return 0.05f + (k < 1000 ? 0.1f : 0.0f); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Frames(9);
        // Frame 10 starts 9/30 s after the first: there, at sample 9 * 1470, the sound begins.
        Frames(1);
        ASSERT_EQ(service_->now(), 9 * kFrameSamples);
        c.play(*this);
        Frames(3);  // 4410 samples later
        auto mix = Mixed();
        ASSERT_GE(mix.size(), size_t(9 * kFrameSamples + n));
        for (int i = 0; i < 9 * kFrameSamples; ++i)
            ASSERT_EQ(mix[i], 0) << "before the start, at " << i;
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(mix[9 * kFrameSamples + k], Pcm(c.expected(k)), 1) << "sample " << k << " of the sound";
    }
}

// Sums past full scale saturate at the ends of the 16-bit range instead of wrapping to the other sign.
TEST_F(SoundMixTest, TwoLoudSourcesAddUpAndSaturate) {
    Frames(2);
    for (float level : {0.3f, 0.4f, 0.7f}) {
        auto* s = Source();
        s->set_clip(Level(level, 1000));
        s->Play();
    }
    auto* low = Source();
    low->set_clip(Level(-0.9f, 1000));
    low->set_pitch(1);
    Frames(1);
    low->Play();  // one frame later, alone with the others for a while: -0.9 + 1.4
    Frames(2);
    auto mix = Mixed();
    int64_t a = kFrameSamples, b = 2 * kFrameSamples;
    ASSERT_GE(mix.size(), size_t(b + 1000));
    EXPECT_EQ(mix[a], 32767);            // 0.3 + 0.4 + 0.7
    EXPECT_EQ(mix[a + 999], 32767);
    EXPECT_EQ(mix[a + 1000], 0);
    EXPECT_EQ(mix[b], Pcm(-0.9f));       // the others are over by then
    // Two sources of -0.7 together: -32768, not a wrap to the positive side.
    Frames(1);
    for (int i = 0; i < 2; ++i) {
        auto* s = Source();
        s->set_clip(Level(-0.7f, 500));
        s->Play();
    }
    int64_t c = service_->now();
    Frames(1);
    mix = Mixed();
    ASSERT_GE(mix.size(), size_t(c + 500));
    EXPECT_EQ(mix[c], -32768);
    EXPECT_EQ(mix[c + 499], -32768);
}

// The main thread knows where a source is without asking the mixer, and the mix agrees.
TEST_F(SoundMixTest, PauseResumeSeekAndStopInTheMixAndInThePosition) {
    auto* s = Source();
    s->set_clip(Ramp(15000, kRate, kLongStep));
    Frames(2);
    s->Play();
    int64_t start = service_->now();
    Frames(2);  // 2 * 1470 samples into the clip
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->position(), 2.0 * kFrameSamples / kRate, 1e-9);
    s->Pause();
    int64_t paused = service_->now();
    Frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_NEAR(s->position(), 2.0 * kFrameSamples / kRate, 1e-9);
    s->Resume();
    int64_t resumed = service_->now();
    Frames(1);
    EXPECT_NEAR(s->position(), 3.0 * kFrameSamples / kRate, 1e-9);
    s->set_position(0.1);  // to clip sample 4410
    int64_t sought = service_->now();
    Frames(1);
    s->Stop();
    int64_t stopped = service_->now();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->position(), 0);
    Frames(2);
    auto mix = Mixed();
    ASSERT_GE(mix.size(), size_t(stopped + 100));
    EXPECT_EQ(mix[start - 1], 0);
    EXPECT_EQ(mix[start], LongRampAt(0));
    EXPECT_EQ(mix[paused - 1], LongRampAt(paused - 1 - start));
    EXPECT_EQ(mix[paused], 0);
    EXPECT_EQ(mix[resumed - 1], 0);
    EXPECT_EQ(mix[resumed], LongRampAt(paused - start));  // on from where it was paused
    EXPECT_EQ(mix[sought - 1], LongRampAt(paused - start + sought - 1 - resumed));
    EXPECT_EQ(mix[sought], LongRampAt(4410));
    EXPECT_EQ(mix[stopped - 1], LongRampAt(4410 + stopped - 1 - sought));
    EXPECT_EQ(mix[stopped], 0);
}

TEST_F(SoundMixTest, AClipEndsOnItsOwnAndALoopWrapsItsPosition) {
    auto* once = Source("once");
    once->set_clip(Level(0.2f, kFrameSamples * 2));
    auto* looped = Source("looped");
    looped->set_clip(Level(0.2f, 1000));
    looped->set_loop(true);
    Frames(1);
    once->Play();
    looped->Play();
    Frames(1);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(looped->position(), double(kFrameSamples % 1000) / kRate, 1e-9);
    Frames(2);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->position(), 0);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->position(), double(3 * kFrameSamples % 1000) / kRate, 1e-9);
    // Turning the loop off lets it run to the end of the round it is in.
    looped->set_loop(false);
    Frames(1);
    EXPECT_FALSE(looped->isPlaying());
}

// A source that is switched off, or destroyed, goes silent; its clip can go away while it plays.
TEST_F(SoundMixTest, ASourceSwitchedOffOrDestroyedGoesSilent) {
    auto* a = Source("a");
    auto* b = Source("b");
    auto* c = Source("c");
    a->set_clip(Level(0.1f, 40000));
    b->set_clip(Level(0.2f, 40000));
    c->set_clip(Level(0.05f, 40000));
    a->set_loop(true);
    Frames(1);
    a->Play();
    b->Play();
    c->Play();
    b->PlayOnce(Level(0.3f, 40000));
    Frames(1);
    int64_t off = service_->now();
    a->set_enabled(false);
    c->gameObject()->SetActive(false);
    vanto::Object::Destroy(b->gameObject());
    b = nullptr;
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(c->isPlaying());
    c->Play();
    EXPECT_FALSE(c->isPlaying());
    Frames(2);
    auto mix = Mixed();
    ASSERT_GT(mix.size(), size_t(off + kFrameSamples + 10));
    EXPECT_NEAR(mix[off - 1], Pcm(0.65f), 1);
    // Switched off at once; destroyed at the end of the frame, so silent from the next one on.
    EXPECT_NEAR(mix[off], Pcm(0.5f), 1);
    EXPECT_NEAR(mix[off + kFrameSamples - 1], Pcm(0.5f), 1);
    EXPECT_EQ(mix[off + kFrameSamples], 0);
    EXPECT_EQ(service_->soundingVoices(), 0);
    // A clip destroyed while it plays (its bundle unloaded): the mix goes on reading what it had.
    auto clip = Ramp(20000);
    a->set_enabled(true);
    a->set_clip(clip);
    a->Play();
    Frames(1);
    vanto::Object::DestroyImmediate(clip.get());
    clip.reset();
    a->set_clip(nullptr);
    Frames(2);
    EXPECT_EQ(service_->soundingVoices(), 0);
}

// More commands in one frame than the ring holds, and more sounds than voices.
TEST_F(SoundMixTest, ABusyFrameKeepsEveryCommandInOrderAndRunsOutOfVoicesPolitely) {
    auto* s = Source();
    s->set_clip(Level(0.1f, 30000));
    Frames(1);
    s->Play();
    for (int i = 0; i < 10000; ++i) s->set_volume(i % 2 ? 0.5f : 1.0f);  // the last one: 0.5
    int64_t at = service_->now();
    for (int i = 0; i < vanto::audio::kMaxVoices + 5; ++i) s->PlayOnce(Level(0.001f, 20000));
    EXPECT_EQ(service_->soundingVoices(), vanto::audio::kMaxVoices);
    EXPECT_EQ(s->effectCount(), vanto::audio::kMaxVoices - 1);
    EXPECT_EQ(log_->Count("voices are playing", vanto::LogType::Warning), 1);
    Frames(2);
    auto mix = Mixed();
    ASSERT_GT(mix.size(), size_t(at + 10));
    EXPECT_NEAR(mix[at + 5], Pcm(0.05f + 63 * 0.0005f), 2);
}

TEST_F(SoundMixTest, BundleAssetsOfTypeAudioClipDecodeToClips) {
    vanto::RegisterAudioClipAssets();
    auto ogg = zelua_test::EncodeOggVorbis(kRate / 4, 2, kRate);
    vanto::BundleWriter w;
    w.Add("Sounds/tone.ogg", vanto::AssetType::AudioClip, ogg);
    w.Add("Sounds/broken.ogg", vanto::AssetType::AudioClip, std::vector<uint8_t>(200, 7));
    auto bundle = vanto::AssetBundle::LoadFromMemory(w.ToBytes()).value_or(nullptr);
    ASSERT_NE(bundle, nullptr);
    auto clip = bundle->LoadAsset<AudioClip>("Sounds/tone.ogg", vanto::AssetType::AudioClip);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Sounds/tone.ogg");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 0.25, 0.01);
    EXPECT_EQ(bundle->LoadAsset("Sounds/broken.ogg"), nullptr);
    EXPECT_EQ(log_->Count("cannot load Sounds/broken.ogg (AudioClip)", vanto::LogType::Error), 1);
}

// A template carries a source with its clip and settings; one that plays on start is heard from the
// frame its copy starts in. A clip that is not there leaves a source without one, and says so.
TEST_F(SoundMixTest, ATemplatesSourcePlaysOnStartWithItsSettings) {
    vanto::RegisterAudioComponents();
    auto tmpl = vanto::GameObjectTemplate::Parse("Jingle.prefab", R"({"name": "Jingle", "components": [
        {"type": "SoundSource", "clip": {"$ref": "Sounds/jingle.ogg"}, "volume": 0.5, "loop": true,
         "playOnStart": true}],
      "children": [{"name": "Mute", "components": [{"type": "SoundSource", "clip": {"$ref": "Sounds/none.ogg"}}]}]})").value_or(nullptr);
    ASSERT_NE(tmpl, nullptr);
    auto clip = Level(0.4f, 500);
    vanto::AssetResolver resolve = [&](const std::string& path, vanto::AssetType type) -> std::shared_ptr<vanto::Asset> {
        return path == "Sounds/jingle.ogg" && type == vanto::AssetType::AudioClip ? clip : nullptr;
    };
    Frames(1);
    vanto::GameObject* go = tmpl->Instantiate(nullptr, resolve);
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<SoundSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip(), clip);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(go->transform()->Find("Mute")->gameObject()->GetComponent<SoundSource>()->clip(), nullptr);
    EXPECT_EQ(log_->Count("sound \"Sounds/none.ogg\" is not there", vanto::LogType::Warning), 1);
    Frames(1);  // its first frame: Start plays it
    EXPECT_TRUE(s->isPlaying());
    int64_t at = service_->now();
    Frames(1);
    auto mix = Mixed();
    ASSERT_GT(mix.size(), size_t(at + 1200));
    EXPECT_EQ(mix[at - 1], 0);
    EXPECT_NEAR(mix[at], Pcm(0.2f), 1);
    EXPECT_NEAR(mix[at + 1200], Pcm(0.2f), 1);  // past the clip's end: looping
}

// In the background the game is silent; back in front, what played goes on and what the script had
// paused stays paused.
TEST_F(SoundMixTest, TheApplicationsPauseHoldsWhatPlaysUntilItComesBack) {
    auto* music = Source("music");
    auto* held = Source("held");
    music->set_clip(Ramp(15000, kRate, kLongStep));
    held->set_clip(Level(0.3f, 20000));
    Frames(2);
    music->Play();
    held->Play();
    held->Pause();
    Frames(1);
    engine().SetApplicationPause(true);
    int64_t away = service_->now();
    double at = music->position();
    EXPECT_FALSE(music->isPlaying());
    Frames(3);
    EXPECT_NEAR(music->position(), at, 1e-9);
    engine().SetApplicationPause(false);
    int64_t back = service_->now();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(held->isPaused());
    Frames(1);
    auto mix = Mixed();
    ASSERT_GT(mix.size(), size_t(back + 10));
    const int64_t start = kFrameSamples;  // played in frame 3
    EXPECT_EQ(mix[away - 1], LongRampAt(away - 1 - start));
    EXPECT_EQ(mix[away], 0);
    EXPECT_EQ(mix[back - 1], 0);
    EXPECT_EQ(mix[back], LongRampAt(away - start));
}

}  // namespace
