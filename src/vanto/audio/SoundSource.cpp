/*
 * Plays one main clip and a list of one-time effects through the audio service, keeping only voice
 * references to them. Setters store their value first and then pass it to voices already playing,
 * so it also holds for the next Play. A position set while nothing sounds waits in startAt_ until
 * Play uses it up. Disabling or destroying the source ends its sounds, while an application pause
 * records which voices it held, so that only those are resumed.
 */
#include "vanto/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "vanto/assets/ComponentRegistry.h"
#include "vanto/core/Log.h"

namespace vanto {

namespace {
// Non-finite values, even positive infinity, become the lower bound: volume 0 or the slowest
// pitch. std::clamp alone would let NaN through.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
}  // namespace

audio::AudioService* SoundSource::Service() const { return audio::AudioService::Current(); }

audio::AudioService* SoundSource::ServiceIfSounding() const {
    return voice_ || !effects_.empty() ? Service() : nullptr;
}

void SoundSource::set_clip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (auto* s = Service()) s->Stop(voice_);
    voice_ = {};
    // A waiting position belonged to the old clip. Effects already started are left to play out.
    startAt_ = 0;
    clip_ = std::move(clip);
}

void SoundSource::set_volume(float v) {
    volume_ = Clamp(v, 0, 1);
    auto* s = ServiceIfSounding();
    if (!s) return;
    s->SetGain(voice_, volume_);
    // Each effect keeps its own scale so its gain can be worked out afresh: volume 0.5 and scale
    // 0.4 give 0.2.
    for (auto& e : effects_) s->SetGain(e.voice, volume_ * e.scale);
}

void SoundSource::set_pitch(float p) {
    pitch_ = Clamp(p, kMinPitch, kMaxPitch);
    auto* s = ServiceIfSounding();
    if (!s) return;
    s->SetPitch(voice_, pitch_);
    for (auto& e : effects_) s->SetPitch(e.voice, pitch_);
}

void SoundSource::set_loop(bool loop) {
    loop_ = loop;
    // Only the main clip loops; effects are started with looping off.
    if (auto* s = ServiceIfSounding()) s->SetLoop(voice_, loop);
}

void SoundSource::Play() {
    auto* s = Service();
    if (!s || !clip_ || !clip_->pcm() || !isActiveAndEnabled()) return;
    s->Stop(voice_);
    // startAt_ is in seconds and the service wants clip frames: 1.5 s at 44100 Hz is frame 66150.
    // With every voice busy the ref comes back empty, and the source counts as not playing.
    voice_ = s->Start(clip_->pcm(), volume_, pitch_, loop_, startAt_ * clip_->frequency());
    startAt_ = 0;
}

void SoundSource::Stop() {
    // Done before the service check, so a position set while silent is cleared too.
    startAt_ = 0;
    auto* s = ServiceIfSounding();
    if (!s) return;
    s->Stop(voice_);
    voice_ = {};
    for (auto& e : effects_) s->Stop(e.voice);
    effects_.clear();
}

void SoundSource::Pause() {
    auto* s = ServiceIfSounding();
    if (!s) return;
    s->Pause(voice_);
    for (auto& e : effects_) s->Pause(e.voice);
}

void SoundSource::Resume() {
    auto* s = ServiceIfSounding();
    if (!s || !isActiveAndEnabled()) return;
    s->Resume(voice_);
    for (auto& e : effects_) s->Resume(e.voice);
}

void SoundSource::PlayOnce(std::shared_ptr<AudioClip> clip, float volumeScale) {
    auto* s = Service();
    if (!s || !clip || !clip->pcm() || !isActiveAndEnabled()) return;
    // Finished effects are dropped here, so the list does not keep growing with every effect
    // played.
    PruneEffects();
    float scale = Clamp(volumeScale, 0, 1);
    // An effect that got no voice is not recorded. The scale is kept without the source's volume,
    // which may change later.
    if (auto v = s->Start(clip->pcm(), volume_ * scale, pitch_, false, 0)) effects_.push_back({v, scale});
}

bool SoundSource::isPlaying() const {
    auto* s = voice_ ? Service() : nullptr;
    return s && s->IsSounding(voice_) && !s->IsPaused(voice_);
}

bool SoundSource::isPaused() const {
    auto* s = voice_ ? Service() : nullptr;
    return s && s->IsPaused(voice_);
}

double SoundSource::position() const {
    auto* s = voice_ ? Service() : nullptr;
    // Once the clip is over, the answer is startAt_, which Play set back to 0, not the clip's end.
    if (s && s->IsSounding(voice_) && clip_) return s->Position(voice_) / clip_->frequency();
    return startAt_;
}

void SoundSource::set_position(double seconds) {
    // NaN, infinities and negative times become 0. The upper limit needs a clip, so without one a
    // large value is kept as it is.
    double at = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (clip_) at = std::min<double>(at, clip_->length());
    auto* s = voice_ ? Service() : nullptr;
    if (s && s->IsSounding(voice_) && clip_)
        s->Seek(voice_, at * clip_->frequency());
    else
        startAt_ = at;
}

void SoundSource::PruneEffects() {
    auto* s = Service();
    std::erase_if(effects_, [&](const Effect& e) { return !s || !s->IsSounding(e.voice); });
}

int SoundSource::effectCount() const {
    auto* s = ServiceIfSounding();
    if (!s) return 0;
    // Finished effects are filtered out of the count but stay in the list, since a const method
    // cannot prune it.
    return static_cast<int>(std::count_if(effects_.begin(), effects_.end(),
                                          [&](const Effect& e) { return s->IsSounding(e.voice); }));
}

void SoundSource::Start() {
    if (playOnStart_) Play();
}

// A source that is switched off or gone is silent.
void SoundSource::OnDisable() {
    // Without any voice reference Stop is skipped, so a position set for the next Play survives
    // disabling.
    if (voice_ || !effects_.empty()) Stop();
}

void SoundSource::OnApplicationPause(bool pause) {
    auto* s = pause ? ServiceIfSounding() : Service();
    if (!s) return;
    if (pause) {
        auto hold = [&](audio::VoiceRef v) {
            // Voices already paused are not recorded, so a second pause call in a row adds nothing
            // twice.
            if (s->IsSounding(v) && !s->IsPaused(v)) {
                s->Pause(v);
                heldForPause_.push_back(v);
            }
        };
        hold(voice_);
        for (auto& e : effects_) hold(e.voice);
        return;
    }
    // Only what the pause held: a clip the script paused stays paused.
    for (auto v : heldForPause_) s->Resume(v);
    heldForPause_.clear();
}

void SoundSource::OnComponentDestroyed() {
    // Sounds end before the base class takes the component down.
    if (voice_ || !effects_.empty()) Stop();
    Behaviour::OnComponentDestroyed();
}

Component* SoundSource::AddCopyTo(GameObject& target) const { return target.AddComponent<SoundSource>(); }

void SoundSource::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const SoundSource&>(original);
    // The copy shares the clip and takes the settings, but not the voices, effects or waiting
    // position, so it starts out silent.
    clip_ = o.clip_;
    volume_ = o.volume_;
    pitch_ = o.pitch_;
    loop_ = o.loop_;
    playOnStart_ = o.playOnStart_;
}

void RegisterAudioComponents() {
    ComponentRegistry::Register("SoundSource", [](GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
        auto* s = go.AddComponent<SoundSource>();
        if (auto ref = f.GetReference("clip")) {
            auto clip = std::dynamic_pointer_cast<AudioClip>(ctx.Resolve(*ref, AssetType::AudioClip));
            // An asset of another type ends up here as well, because the cast gives null. The
            // source is still created, with its other settings.
            if (!clip)
                Debug::LogWarning("Template " + ctx.templateName + ": sound \"" + *ref + "\" is not there; the source has no clip");
            s->set_clip(std::move(clip));
        }
        // Going through the setters clamps values from the template: a volume of 3 becomes 1.
        s->set_volume(f.GetFloat("volume", 1));
        s->set_pitch(f.GetFloat("pitch", 1));
        s->set_loop(f.GetBool("loop", false));
        s->set_playOnStart(f.GetBool("playOnStart", false));
    });
}

}  // namespace vanto
