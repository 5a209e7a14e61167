#pragma once
// A scene object's sound: one clip it plays (looping or not, paused and resumed, moved to a time) and
// any number of one-time effects laid over it. Its volume and pitch apply to all of them. While the
// application is paused (in the background) everything it plays is held, and goes on afterwards.
#include <memory>
#include <vector>

#include "vanto/audio/AudioClip.h"
#include "vanto/audio/AudioService.h"
#include "vanto/core/Object.h"

namespace vanto {

class SoundSource : public Behaviour {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the one playing.
    void set_clip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void set_volume(float v);  // 0..1
    float pitch() const { return pitch_; }
    void set_pitch(float p);  // playback speed, kMinPitch..kMaxPitch
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    bool playOnStart() const { return playOnStart_; }
    void set_playOnStart(bool b) { playOnStart_ = b; }

    // The clip from `position` (0 unless set while stopped); from the start again when already playing.
    void Play();
    // Ends the clip and the effects; the position goes back to 0.
    void Stop();
    void Pause();
    void Resume();
    // `clip` once, over whatever else plays, at the source's volume times `volumeScale`.
    void PlayOnce(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    // The clip is sounding (false when paused, stopped or over).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip; setting it moves a playing or paused clip, or the start of the next Play.
    double position() const;
    void set_position(double seconds);
    // One-time effects still sounding.
    int effectCount() const;

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;

protected:
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool pause) override;
    void OnComponentDestroyed() override;
    Component* AddCopyTo(GameObject& target) const override;
    void CopyFrom(const Component& original, const CopyMap& map) override;

private:
    struct Effect {
        audio::VoiceRef voice;
        float scale;
    };
    audio::AudioService* Service() const;
    // Null when nothing of this source plays (so that asking installs no sound output).
    audio::AudioService* ServiceIfSounding() const;
    void PruneEffects();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnStart_ = false;
    double startAt_ = 0;  // seconds: where the next Play begins
    audio::VoiceRef voice_;
    std::vector<Effect> effects_;
    std::vector<audio::VoiceRef> heldForPause_;  // what the application's pause holds
};

// Lets object templates carry sound sources: {"type": "SoundSource", "clip": {"$ref": "Sounds/a.ogg"},
// "volume": 1, "pitch": 1, "loop": false, "playOnStart": false}.
void RegisterAudioComponents();

}  // namespace vanto
