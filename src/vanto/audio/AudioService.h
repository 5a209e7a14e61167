#pragma once
// The engine's sound output: the mixer, what feeds it and where its mix goes.
//
// The main thread owns the voices' bookkeeping and sends the mixer commands stamped with the frame's
// mix sample (the engine's unscaled time times the sample rate, from when the service was installed).
// The mix goes to a sound device, whose callback pulls it, or, headless, is made by a thread of its own
// that follows the frames; either way it can be written to a WAV file.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vanto/audio/AudioClip.h"
#include "vanto/audio/AudioDevice.h"
#include "vanto/audio/Mixer.h"
#include "vanto/audio/PcmSource.h"
#include "vanto/core/Engine.h"

namespace vanto::audio {

// One sound being played; stale once its voice has been given to another sound.
struct VoiceRef {
    int index = -1;
    uint32_t generation = 0;
    explicit operator bool() const { return index >= 0; }
};

class AudioService : public EngineService {
public:
    static constexpr int kDefaultSampleRate = 44100;

    struct Options {
        int sampleRate = kDefaultSampleRate;
        std::string wavPath;                  // also write the mix here (16-bit stereo)
        std::unique_ptr<AudioDevice> device;  // null: headless
    };

    // Installs the engine's sound output (replacing none already there, which is returned instead).
    static AudioService& Install(Engine& engine, Options options);
    // The engine's sound output, a headless one installed on first use.
    static AudioService& Of(Engine& engine);
    // Of the running engine; null without one.
    static AudioService* Current();

    AudioService(Engine& engine, Options options);
    ~AudioService() override;

    int sampleRate() const { return rate_; }
    // The mix sample of the current frame: sounds started now begin there.
    int64_t now() const { return now_; }
    // Seconds of mix since the output started.
    double time() const { return static_cast<double>(now_ - start_) / rate_; }
    // The global volume, over every sound.
    float volume() const { return master_; }
    void set_volume(float v);
    // True while a sound device takes the mix (false headless, and when the device could not be opened).
    bool hasDevice() const { return device_ != nullptr; }
    const std::string& wavPath() const { return wavPath_; }

    // A voice for `pcm` from `startFrame` (clip frames); an empty ref when every voice is busy (logged).
    VoiceRef Start(std::shared_ptr<const PcmBuffer> pcm, float gain, float pitch, bool loop, double startFrame);
    void Stop(VoiceRef v);
    void Pause(VoiceRef v);
    void Resume(VoiceRef v);
    void SetGain(VoiceRef v, float gain);
    void SetPitch(VoiceRef v, float pitch);
    void SetLoop(VoiceRef v, bool loop);
    void Seek(VoiceRef v, double frame);
    // Started and neither stopped nor over (a paused sound counts).
    bool IsSounding(VoiceRef v) const;
    bool IsPaused(VoiceRef v) const;
    // Clip frames into the sound at the current frame.
    double Position(VoiceRef v) const;
    int soundingVoices() const;

    // Waits until the mix has been made (and written) up to the current frame. Headless only; a device
    // keeps its own pace.
    void Flush();
    // Ends the output: the mix up to the current frame is made and the WAV file closed. Idempotent.
    void Close();

    void OnFrameStart() override;
    void OnShutdown() override { Close(); }

private:
    class Output;
    struct VoiceState;
    const VoiceState* Live(VoiceRef v) const;
    VoiceState* Live(VoiceRef v);
    void Send(MixCommand c);
    void SendToVoice(MixCommand::Kind kind, int voice, double value = 0, bool flag = false);
    void SetPaused(VoiceRef v, bool paused);
    void DrainBacklog();
    void Sweep();

    Engine& engine_;
    int rate_;
    int64_t start_ = 0;
    int64_t now_ = 0;
    float master_ = 1;
    std::string wavPath_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<Output> output_;
    std::vector<VoiceState> voices_;
    // Buffers the mixer may still read: released once it has applied the command with that number.
    std::deque<std::pair<uint64_t, std::shared_ptr<const PcmBuffer>>> retired_;
    std::deque<MixCommand> backlog_;  // commands that found the ring full, sent first next frame
    uint64_t sentSeq_ = 0;
    bool busyLogged_ = false;
    bool closed_ = false;
};

}  // namespace vanto::audio
