/*
 * Binds sound clips with read-only facts about them and a Create function that builds one from
 * script data. Create checks channels, rate and frame count in that order, then copies and cleans
 * the samples before making the clip, so bad arguments fail before a clip exists.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include <cmath>

#include "vanto/audio/AudioClip.h"
#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"

namespace vanto::scriptengine {

using script::Registry;

void BindAudioClip(Registry& reg) {
    reg.Class<AudioClip, Asset>("VantoEngine.AudioClip")
        .Property("length", &AudioClip::length)
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency)
        // A clip made by script: interleaved samples in [-1, 1] (a tone, a beep).
        .StaticFunction(
            "Create",
            [](const std::string& name, int channels, int frequency, const std::vector<float>& samples) {
                // Checked first because the frame test divides by channels, which must not be
                // zero.
                if (channels < 1 || channels > 8) throw script::ScriptError("channels must be 1 to 8");
                if (frequency < 1000 || frequency > 192000)
                    throw script::ScriptError("frequency must be 1000 to 192000 samples a second");
                // With 2 channels, 5 samples leave half a frame and are refused; 6 make 3 frames.
                if (samples.size() % channels != 0)
                    throw script::ScriptError("the sample count is not a whole number of frames");
                std::vector<float> s(samples.size());
                // Out-of-range values are limited (2 becomes 1), but NaN and infinity become 0
                // instead of a loud extreme.
                for (size_t i = 0; i < s.size(); ++i)
                    s[i] = std::isfinite(samples[i]) ? std::fmax(-1.0f, std::fmin(1.0f, samples[i])) : 0.0f;
                return std::make_shared<AudioClip>(name, channels, frequency, std::move(s));
            },
            {"name", "channels", "frequency", "samples"});
}

}  // namespace vanto::scriptengine
