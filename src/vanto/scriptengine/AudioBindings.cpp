// Sound under VantoEngine: clips, sources on scene objects and the sound output's global settings.
#include <cmath>
#include <stdexcept>

#include "vanto/audio/AudioClip.h"
#include "vanto/audio/AudioService.h"
#include "vanto/audio/SoundSource.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "vanto/scriptengine/EngineBindingParts.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

namespace {
// Empty tag type: it holds no state and exists so the registry has a C++ type to hang the static
// sound properties on.
struct SoundOutput {};

// Looks up the current audio service on every call instead of caching it, so a property follows
// whichever service is current at that moment. Without one it throws, and callers can use the
// returned reference unchecked.
audio::AudioService& Output() {
    auto* s = audio::AudioService::Current();
    if (!s) throw std::runtime_error("there is no running engine to play sound");
    return *s;
}
}  // namespace

void BindAudio(Registry& reg) {
    reg.Class<AudioClip, Asset>("VantoEngine.AudioClip")
        .Property("length", &AudioClip::length)
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency)
        // A clip made by script: interleaved samples in [-1, 1] (a tone, a beep).
        .StaticFunction("Create",
                        [](const std::string& name, int channels, int frequency, const std::vector<float>& samples) {
                            // This test must come before the modulo below: it rules out division
                            // by zero and a negative count turning into a huge unsigned value.
                            if (channels < 1 || channels > 8) throw std::invalid_argument("channels must be 1 to 8");
                            if (frequency < 1000 || frequency > 192000)
                                throw std::invalid_argument("frequency must be 1000 to 192000 samples a second");
                            // Samples are interleaved, so the count must divide evenly by the
                            // channels: 7 samples for 2 channels leave 1 over and are refused,
                            // while 8 make 4 frames. An empty list passes and gives a clip without
                            // samples.
                            if (samples.size() % channels != 0)
                                throw std::invalid_argument("the sample count is not a whole number of frames");
                            std::vector<float> s(samples.size());
                            // Finite values are clamped, so 1.5 becomes 1 and -3 becomes -1, while
                            // NaN and infinities become silence. The finite test is needed because
                            // fmin(1, NaN) returns 1, which would turn a NaN into a full-scale
                            // sample.
                            for (size_t i = 0; i < s.size(); ++i)
                                s[i] = std::isfinite(samples[i]) ? std::fmax(-1.0f, std::fmin(1.0f, samples[i])) : 0.0f;
                            return std::make_shared<AudioClip>(name, channels, frequency, std::move(s));
                        },
                        {"name", "channels", "frequency", "samples"});

    using S = SoundSource;
    reg.Class<S, Behaviour>("VantoEngine.SoundSource")
        .Property(
            "clip", [](Self<const S> s) { return s->clip(); },
            [](Self<S> s, std::shared_ptr<AudioClip> c) { s->set_clip(std::move(c)); })
        .Property("volume", &S::volume, &S::set_volume)
        .Property("pitch", &S::pitch, &S::set_pitch)
        .Property("loop", &S::loop, &S::set_loop)
        .Property("playOnStart", &S::playOnStart, &S::set_playOnStart)
        .Property("position", &S::position, &S::set_position)
        .Property("isPlaying", &S::isPlaying)
        .Property("isPaused", &S::isPaused)
        .Property("effectCount", &S::effectCount)
        .Method("Play", &S::Play)
        .Method("Stop", &S::Stop)
        .Method("Pause", &S::Pause)
        .Method("Resume", &S::Resume)
        .Method("PlayOnce",
                [](Self<S> s, std::shared_ptr<AudioClip> c, std::optional<float> scale) {
                    // Leaving out the scale passes 1, and the clip pointer is moved on because the
                    // lambda has no further use for it.
                    s->PlayOnce(std::move(c), scale.value_or(1.0f));
                },
                {"clip", "volumeScale"});

    // Each accessor goes through Output, so without a current audio service even hasDevice raises
    // the error instead of returning false.
    reg.Class<SoundOutput>("VantoEngine.SoundOutput")
        .StaticProperty(
            "volume", [] { return Output().volume(); }, [](float v) { Output().set_volume(v); })
        .StaticProperty("sampleRate", [] { return Output().sampleRate(); })
        .StaticProperty("time", [] { return Output().time(); })
        .StaticProperty("hasDevice", [] { return Output().hasDevice(); })
        .StaticProperty("soundingVoices", [] { return Output().soundingVoices(); });

    // Must follow the class binding above: the factory is stored under the class record, and
    // registering with a null record throws.
    AddComponentFactory<SoundSource>();
}

}  // namespace vanto::scriptengine
