/*
 * Exposes SoundSource to scripts as a Behaviour, with playback settings, state that can be read,
 * and calls to control playback. Clips cross as shared pointers, so a script and a source can hold
 * the same clip.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/audio/SoundSource.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;

void BindSoundSource(Registry& reg) {
    using S = SoundSource;
    // The isPlaying, isPaused and effectCount entries have no setter; playback changes through the
    // methods.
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
                    // A missing scale becomes 1.0, while an explicit 0 is kept as 0.
                    s->PlayOnce(std::move(c), scale.value_or(1.0f));
                },
                {"clip", "volumeScale"});

    // Registers the component type itself, beside the script class above.
    AddComponentFactory<SoundSource>();
}

}  // namespace vanto::scriptengine
