/*
 * Plays sounds by keeping a table of voices on the main thread and sending each change, stamped
 * with the current sample, as a command to a mixer. The mixer runs in a device's callback or,
 * without a device, on a thread that mixes only up to the sample the main thread has published.
 * Positions are computed from the main thread's own tracks, so queries do not wait for the mixer.
 * OnFrameStart moves the clock, delivers waiting commands, publishes the new sample and frees
 * buffers the mixer has finished with. Close stops the device before it finishes the output.
 */
#include "vanto/audio/AudioService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "vanto/audio/WavFile.h"
#include "vanto/core/Log.h"

namespace vanto::audio {

namespace {

// The largest block mixed in one go. The stereo buffers of Output hold 2 * 1024 samples to match,
// so larger requests must be split.
constexpr int kBlockFrames = 1024;

// Single producer, single consumer ring of 16-bit samples: a device callback hands its mix to the main
// thread, which writes it to the file.
class SampleRing {
public:
    // The capacity must be a power of two because the mask stands in for a modulo: with 8 slots,
    // index 10 lands in slot 2. head_ and tail_ keep counting without wrapping to the capacity, so
    // their difference is the fill level.
    explicit SampleRing(size_t capacityPowerOfTwo) : data_(capacityPowerOfTwo), mask_(capacityPowerOfTwo - 1) {}
    // Drops what does not fit (the file then misses those samples; the device does not wait).
    void Push(const int16_t* s, size_t n) {
        uint64_t tail = tail_.load(std::memory_order_relaxed);
        // The acquire pairs with the release at the end of Drain: a slot counts as free only after
        // its samples have been consumed.
        uint64_t room = data_.size() - (tail - head_.load(std::memory_order_acquire));
        n = std::min<size_t>(n, room);
        for (size_t i = 0; i < n; ++i) data_[(tail + i) & mask_] = s[i];
        // The release makes the copied samples visible before the new tail is.
        tail_.store(tail + n, std::memory_order_release);
    }
    // Passes the samples to fn in contiguous runs, so a wrap takes two calls: with 8 slots, head 6
    // and tail 11, fn gets 2 samples and then 3.
    template <class Fn>
    void Drain(Fn&& fn) {
        uint64_t head = head_.load(std::memory_order_relaxed);
        uint64_t tail = tail_.load(std::memory_order_acquire);
        while (head != tail) {
            size_t at = head & mask_;
            size_t n = std::min<uint64_t>(tail - head, data_.size() - at);
            fn(data_.data() + at, n);
            head += n;
        }
        // Stored only after fn has used the data; any earlier and Push could overwrite samples
        // still being read.
        head_.store(head, std::memory_order_release);
    }

private:
    std::vector<int16_t> data_;
    size_t mask_;
    // Separate cache lines keep the two threads from slowing each other down with every index
    // update.
    alignas(64) std::atomic<uint64_t> head_{0};
    alignas(64) std::atomic<uint64_t> tail_{0};
};

}  // namespace

// Where the mix goes: a device's callback, or a thread that mixes up to the samples the main thread
// has published; both can tap it into a WAV file.
class AudioService::Output : public PcmSource {
public:
    Output(Mixer& mixer, std::unique_ptr<WavWriter> wav, bool device)
        : mixer_(mixer), wav_(std::move(wav)), scratch_(2 * kBlockFrames), pcm_(2 * kBlockFrames) {
        // Only a device needs the ring, as its callback should not wait on file writes. The
        // headless thread writes to the file itself.
        if (device && wav_) tap_ = std::make_unique<SampleRing>(size_t(1) << 20);
        published_.store(mixer.cursor());
        finished_.store(mixer.cursor());
        // Started last, when everything Run uses is already set up.
        if (!device) thread_ = std::thread([this] { Run(); });
    }
    ~Output() override { Stop(); }

    void Publish(int64_t sample) { published_.store(sample, std::memory_order_release); }

    // Headless: waits until the mixer has reached the published sample.
    void WaitMixed() {
        if (!thread_.joinable()) return;
        // The deadline keeps a stalled mixing thread from hanging the game; after it, whatever has
        // been written is flushed.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (finished_.load(std::memory_order_acquire) < published_.load(std::memory_order_acquire) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard lock(fileMutex_);
        if (wav_) wav_->Flush();
    }

    // The main thread writes what a device mixed.
    void DrainTap() {
        if (!tap_) return;
        std::lock_guard lock(fileMutex_);
        // The ring counts single samples and the writer stereo frames, hence n / 2.
        tap_->Drain([&](const int16_t* s, size_t n) { wav_->Write(s, n / 2); });
    }

    // Finishes the mix and closes the file. With a device, the caller must have stopped the
    // callback first, or samples could still arrive after the last drain.
    void Stop() {
        if (thread_.joinable()) {
            // Run leaves its loop as soon as stop_ is set, even short of the target, so the wait
            // has to come first or the tail of the mix would be lost.
            WaitMixed();
            stop_.store(true);
            thread_.join();
        }
        DrainTap();
        std::lock_guard lock(fileMutex_);
        if (wav_) {
            if (Status closed = wav_->Close(); !closed) Debug::LogError("audio: " + closed.reason());
            wav_.reset();
        }
    }

    // The device's callback.
    void RenderPcm16(int16_t* out, int frames) override {
        // A request of 2500 frames is rendered as 1024, 1024 and 452, since scratch_ holds one
        // block.
        while (frames > 0) {
            int n = std::min(frames, kBlockFrames);
            mixer_.Render(scratch_.data(), n);
            for (int i = 0; i < 2 * n; ++i) out[i] = ToPcm16(scratch_[i]);
            if (tap_) tap_->Push(out, 2 * static_cast<size_t>(n));
            out += 2 * n;
            frames -= n;
        }
    }

private:
    // The headless clock: mixes towards published_ block by block and sleeps once it has caught
    // up.
    void Run() {
        while (!stop_.load(std::memory_order_acquire)) {
            int64_t target = published_.load(std::memory_order_acquire);
            int64_t have = mixer_.cursor();
            if (have >= target) {
                // A render of no frames lets the mixer take in commands while time stands still.
                // DrainBacklog relies on this to get room in a full queue.
                mixer_.Render(nullptr, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // The mix stops exactly at the target, because commands for that sample may still be
            // on their way: 1600 frames due become 1024 and then 576.
            int n = static_cast<int>(std::min<int64_t>(target - have, kBlockFrames));
            mixer_.Render(scratch_.data(), n);
            if (wav_) {
                for (int i = 0; i < 2 * n; ++i) pcm_[i] = ToPcm16(scratch_[i]);
                std::lock_guard lock(fileMutex_);
                wav_->Write(pcm_.data(), n);
            }
            finished_.store(have + n, std::memory_order_release);
        }
    }

public:
    bool headless() const { return thread_.joinable(); }

private:
    // Held by reference and used from the mixing thread, so the mixer must outlive this object.
    Mixer& mixer_;
    std::unique_ptr<WavWriter> wav_;
    std::mutex fileMutex_;  // the file: the mixing thread writes, the main thread flushes and closes
    std::vector<float> scratch_;
    std::vector<int16_t> pcm_;
    std::unique_ptr<SampleRing> tap_;
    std::atomic<int64_t> published_{0};
    // Mixed and written to the file: the cursor moves before a block is written, so waiting on the
    // cursor alone could flush the file one block short.
    std::atomic<int64_t> finished_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The main thread's picture of one voice. The mixer and the track use raw buffer pointers, and pcm
// is the owner that keeps them valid. generation rises with each Start, so a reference to an
// earlier sound in the same slot no longer matches.
struct AudioService::VoiceState {
    VoiceTrack track;
    std::shared_ptr<const PcmBuffer> pcm;
    uint32_t generation = 0;
};

// The first call decides: if a service exists it is returned and the new options are ignored.
AudioService& AudioService::Install(Engine& engine, Options options) {
    if (auto* existing = engine.GetService<AudioService>()) return *existing;
    auto service = std::make_shared<AudioService>(engine, std::move(options));
    engine.AddService(service);
    return *service;
}

// Creates the service with default options if there is none, so an Install with particular options
// must come earlier.
AudioService& AudioService::Of(Engine& engine) { return Install(engine, Options{}); }

AudioService* AudioService::Current() {
    Engine* e = Engine::Current();
    return e ? &Of(*e) : nullptr;
}

// Tries the device first and falls back to headless mixing if it does not open. Either way mixer_
// and output_ end up set, which the frame methods use without a check.
AudioService::AudioService(Engine& engine, Options options)
    : engine_(engine), rate_(options.sampleRate > 0 ? options.sampleRate : kDefaultSampleRate),
      wavPath_(options.wavPath), voices_(kMaxVoices) {
    // Time is counted in output samples from here on: 2 seconds of engine time at 48000 Hz is
    // sample 96000.
    start_ = now_ = std::llround(engine.unscaledTime() * rate_);
    std::unique_ptr<WavWriter> wav;
    if (!options.wavPath.empty()) {
        auto opened = WavWriter::Open(options.wavPath, rate_, 2);
        if (opened)
            wav = std::move(*opened);
        else
            Debug::LogError("audio: " + opened.reason());
    }
    if (options.device) {
        mixer_ = std::make_unique<Mixer>(rate_, false, now_);
        output_ = std::make_unique<Output>(*mixer_, std::move(wav), true);
        // The device gets a plain pointer, so output_ must stay alive until the device has been
        // closed.
        Status device = options.device->Open(rate_, output_.get());
        if (device) {
            device_ = std::move(options.device);
            return;
        }
        Debug::LogWarning("audio: no sound device (" + device.reason() + "); the game runs without sound");
        wav = nullptr;
        output_.reset();  // takes the WAV file along; reopened below for the headless mix
        if (!options.wavPath.empty()) {
            if (auto reopened = WavWriter::Open(options.wavPath, rate_, 2)) wav = std::move(*reopened);
        }
    }
    // After a failed device, the output that referred to the old mixer is already gone, so the
    // mixer can be replaced here.
    mixer_ = std::make_unique<Mixer>(rate_, true, now_);
    output_ = std::make_unique<Output>(*mixer_, std::move(wav), false);
}

AudioService::~AudioService() { Close(); }

void AudioService::Close() {
    if (closed_) return;
    // Set before the shutdown work, so a repeated Close returns at once and Send drops later
    // commands.
    closed_ = true;
    // Once this returns the callback no longer runs, and the main thread can drain and close the
    // output alone.
    if (device_) device_->Close();
    if (output_) {
        DrainBacklog();
        output_->Publish(now_);
        output_->Stop();
    }
    device_.reset();
}

void AudioService::DrainBacklog() {
    // Headless, the mixer waits at the last published sample and applies what is due there as it
    // arrives, so waiting for room keeps even an overfull frame exact. A device is not waited for.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Commands leave in the order they were sent, and each is removed only after the mixer's queue
    // has accepted it.
    while (!backlog_.empty()) {
        if (mixer_->commands().Push(backlog_.front())) {
            backlog_.pop_front();
            continue;
        }
        // With a device the remainder simply waits for the next frame.
        if (!output_->headless() || std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void AudioService::OnFrameStart() {
    if (closed_) return;
    // The maximum keeps the sample clock from running backwards.
    now_ = std::max<int64_t>(now_, std::llround(engine_.unscaledTime() * rate_));
    // Must come before Publish: a headless mixer that is allowed onward would otherwise pass the
    // sample at which the waiting commands are due.
    DrainBacklog();
    output_->Publish(now_);
    output_->DrainTap();
    // Entries are in sequence order, so looking at the front is enough. With 41 applied, a buffer
    // retired at 41 is let go and one at 42 stays.
    uint64_t applied = mixer_->appliedSeq();
    while (!retired_.empty() && retired_.front().first <= applied) retired_.pop_front();
    Sweep();
}

// Returns once the headless mix has reached the current sample and the file is flushed, or the
// waits time out. With a device it does nothing.
void AudioService::Flush() {
    if (closed_ || device_) return;
    DrainBacklog();
    output_->Publish(now_);
    output_->WaitMixed();
}

void AudioService::Send(MixCommand c) {
    if (closed_) return;
    c.at = now_;
    c.seq = ++sentSeq_;
    // While older commands wait, a new one must queue behind them even if the mixer has room;
    // otherwise a Stop could overtake its own Start.
    if (!backlog_.empty() || !mixer_->commands().Push(c)) backlog_.push_back(c);
}

void AudioService::set_volume(float v) {
    // Clamp would pass NaN through, so values that are not finite become silence first.
    master_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    MixCommand c;
    c.kind = MixCommand::Kind::Master;
    c.value = master_;
    Send(c);
}

// Frees the slots of sounds that have played out; looping and paused voices do not end by
// themselves. The active test comes first because a stopped voice has no pcm to look at.
void AudioService::Sweep() {
    for (auto& v : voices_)
        if (v.track.active && !v.track.loop && !v.track.paused && v.track.PositionAt(now_) >= static_cast<double>(v.pcm->frames))
            v.track.active = false;
}

// Resolves a reference, or gives null if it is out of range, from an earlier use of the slot,
// stopped or played out. The end is tested here as well because a voice can run out before Sweep
// marks it, for instance by a Seek to its end.
const AudioService::VoiceState* AudioService::Live(VoiceRef r) const {
    if (r.index < 0 || r.index >= kMaxVoices) return nullptr;
    const VoiceState& v = voices_[r.index];
    if (v.generation != r.generation || !v.track.active) return nullptr;
    if (!v.track.loop && !v.track.paused && v.track.PositionAt(now_) >= static_cast<double>(v.pcm->frames))
        return nullptr;
    return &v;
}

AudioService::VoiceState* AudioService::Live(VoiceRef r) {
    return const_cast<VoiceState*>(static_cast<const AudioService*>(this)->Live(r));
}

namespace {
// Source frames to advance per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz mix steps
// 0.91875, and at pitch 2 it steps 1.8375.
double StepOf(const PcmBuffer& pcm, float pitch, int rate) {
    return static_cast<double>(pitch) * pcm.frequency / rate;
}
}  // namespace

// Takes the lowest free slot, sends the mixer a start and records the same values in the track, so
// both sides compute the same position. Unusable buffers, a closed service or a full table give a
// default reference.
VoiceRef AudioService::Start(std::shared_ptr<const PcmBuffer> pcm, float gain, float pitch, bool loop,
                             double startFrame) {
    if (!pcm || pcm->frames <= 0 || pcm->channels <= 0 || pcm->frequency <= 0 || closed_) return {};
    Sweep();
    int index = -1;
    for (int i = 0; i < kMaxVoices; ++i)
        if (!voices_[i].track.active) {
            index = i;
            break;
        }
    if (index < 0) {
        // Logged once per busy spell; the next sound that finds a slot arms the warning again.
        if (!busyLogged_)
            Debug::LogWarning("audio: all " + std::to_string(kMaxVoices) + " voices are playing; a sound was left out");
        busyLogged_ = true;
        return {};
    }
    busyLogged_ = false;
    VoiceState& v = voices_[index];
    MixCommand c;
    c.kind = MixCommand::Kind::Start;
    c.voice = static_cast<uint8_t>(index);
    c.pcm = pcm.get();
    c.value = std::clamp(startFrame, 0.0, static_cast<double>(pcm->frames));
    c.step = StepOf(*pcm, pitch, rate_);
    c.gain = gain;
    c.flag = loop;
    // Sent before the old buffer is retired, since that entry is tagged with the sequence number
    // this call assigns.
    Send(c);
    // The mixer may read the old buffer until it has applied this start.
    if (v.pcm) retired_.emplace_back(sentSeq_, std::move(v.pcm));
    v.pcm = std::move(pcm);
    v.track = VoiceTrack{v.pcm.get(), c.value, now_, c.step, gain, loop, false, true};
    ++v.generation;
    return VoiceRef{index, v.generation};
}

void AudioService::SendToVoice(MixCommand::Kind kind, int voice, double value, bool flag) {
    MixCommand c;
    c.kind = kind;
    c.voice = static_cast<uint8_t>(voice);
    c.value = value;
    c.flag = flag;
    Send(c);
}

// The command goes out before the buffer is retired, so the entry carries the number of this Stop
// and the samples stay alive until the mixer has applied it.
void AudioService::Stop(VoiceRef r) {
    VoiceState* v = Live(r);
    if (!v) return;
    v->track.active = false;
    SendToVoice(MixCommand::Kind::Stop, r.index);
    // A long clip (music) is not held until the voice is reused.
    retired_.emplace_back(sentSeq_, std::move(v->pcm));
}

void AudioService::Pause(VoiceRef r) { SetPaused(r, true); }

void AudioService::Resume(VoiceRef r) { SetPaused(r, false); }

void AudioService::SetPaused(VoiceRef r, bool paused) {
    VoiceState* v = Live(r);
    // A repeated call must do nothing: resuming a running voice would move segStart without
    // updating segPos and so lose the progress made since.
    if (!v || v->track.paused == paused) return;
    // A paused voice keeps where it stopped; a resumed one goes on from there at this sample.
    if (paused)
        v->track.Rebase(now_);
    else
        v->track.segStart = now_;
    v->track.paused = paused;
    SendToVoice(paused ? MixCommand::Kind::Pause : MixCommand::Kind::Resume, r.index);
}

void AudioService::SetGain(VoiceRef r, float gain) {
    VoiceState* v = Live(r);
    if (!v) return;
    // Gain does not affect the position, so unlike pitch and loop it needs no Rebase.
    v->track.gain = gain;
    SendToVoice(MixCommand::Kind::Gain, r.index, gain);
}

void AudioService::SetPitch(VoiceRef r, float pitch) {
    VoiceState* v = Live(r);
    if (!v) return;
    // Fixes the position reached at the old step first. Otherwise a voice 48000 frames in at step
    // 1 would appear to jump to 96000 when the step becomes 2.
    v->track.Rebase(now_);
    v->track.step = StepOf(*v->pcm, pitch, rate_);
    SendToVoice(MixCommand::Kind::Pitch, r.index, v->track.step);
}

void AudioService::SetLoop(VoiceRef r, bool loop) {
    VoiceState* v = Live(r);
    if (!v) return;
    // The progress so far is settled under the old loop setting before the flag changes.
    v->track.Rebase(now_);
    v->track.loop = loop;
    SendToVoice(MixCommand::Kind::Loop, r.index, 0, loop);
}

void AudioService::Seek(VoiceRef r, double frame) {
    VoiceState* v = Live(r);
    if (!v) return;
    // In a clip of 1000 frames, a seek to 1500 becomes 1000, which ends the voice unless it loops
    // or is paused.
    v->track.segPos = std::clamp(frame, 0.0, static_cast<double>(v->pcm->frames));
    v->track.segStart = now_;
    SendToVoice(MixCommand::Kind::Seek, r.index, v->track.segPos);
}

// A paused voice counts as sounding, because Live keeps it.
bool AudioService::IsSounding(VoiceRef r) const { return Live(r) != nullptr; }

bool AudioService::IsPaused(VoiceRef r) const {
    const VoiceState* v = Live(r);
    return v && v->track.paused;
}

// In source frames, not seconds. It moves only with now_, so it stands still between frame starts
// unless the voice is changed. A dead reference gives 0.
double AudioService::Position(VoiceRef r) const {
    const VoiceState* v = Live(r);
    return v ? v->track.PositionAt(now_) : 0.0;
}

int AudioService::soundingVoices() const {
    int n = 0;
    for (int i = 0; i < kMaxVoices; ++i)
        if (Live(VoiceRef{i, voices_[i].generation})) ++n;
    return n;
}

}  // namespace vanto::audio
