/*
 * Turns queued voice commands into blocks of interleaved stereo floats. Render cuts a block at the
 * stamps of pending commands: ApplyDue takes those that are due from the ring, then MixVoice adds
 * the sounding voices up to the next cut. A voice's position follows from its segment (segPos,
 * segStart, step), so commands that alter its course have to settle the segment first. The
 * applied_ and cursor_ counters are published for other threads to read.
 */
#include "vanto/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vanto::audio {

Mixer::Mixer(int sampleRate, bool stamped, int64_t startSample)
    : rate_(sampleRate), stamped_(stamped), cursor_(startSample) {}

void Mixer::Apply(const MixCommand& c, int64_t t) {
    if (c.kind == MixCommand::Kind::Master) {
        master_ = static_cast<float>(c.value);
        return;
    }
    VoiceTrack& v = voices_[c.voice % kMaxVoices];
    switch (c.kind) {
        case MixCommand::Kind::Start:
            v.pcm = c.pcm;
            v.segPos = c.value;
            v.segStart = t;
            v.step = c.step;
            v.gain = c.gain;
            v.loop = c.flag;
            v.paused = false;
            v.active = c.pcm && c.pcm->frames > 0;
            break;
        case MixCommand::Kind::Stop:
            v.active = false;
            v.pcm = nullptr;
            break;
        case MixCommand::Kind::Pause:
            // Rebase has to come before the flag is set: a paused track's position is segPos
            // alone, so the time played since segStart would be lost.
            if (!v.paused) v.Rebase(t);
            v.paused = true;
            break;
        case MixCommand::Kind::Resume:
            // Skips the time spent paused. A voice that is not paused keeps its segStart, or it
            // would jump back to segPos.
            if (v.paused) v.segStart = t;
            v.paused = false;
            break;
        case MixCommand::Kind::Gain:
            v.gain = static_cast<float>(c.value);
            break;
        case MixCommand::Kind::Pitch:
            // The old step must be settled first. At sample 1000 of a segment from 0, going from
            // step 1 to 2 would otherwise jump from frame 1000 to 2000.
            v.Rebase(t);
            v.step = c.value;
            break;
        case MixCommand::Kind::Loop:
            v.Rebase(t);
            v.loop = c.flag;
            break;
        case MixCommand::Kind::Seek:
            v.segPos = c.value;
            v.segStart = t;
            break;
        case MixCommand::Kind::Master:
            break;
    }
}

void Mixer::MixVoice(VoiceTrack& v, float* out, int frames, int64_t t0) {
    const PcmBuffer& pcm = *v.pcm;
    const int64_t length = pcm.frames;
    const int ch = pcm.channels;
    const float* data = pcm.samples.data();
    const float g = v.gain * master_;
    const int right = ch > 1 ? 1 : 0;
    for (int i = 0; i < frames; ++i) {
        // Computed from the segment's start, so rounding does not add up from sample to sample.
        // With segPos 10 and step 0.5, three samples in gives 11.5, halfway between frames 11 and
        // 12.
        double pos = v.segPos + static_cast<double>(t0 + i - v.segStart) * v.step;
        if (pos >= static_cast<double>(length)) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            // Keep the segment's form: move its start back by whole clip lengths.
            double wraps = std::floor(pos / static_cast<double>(length));
            v.segPos -= wraps * static_cast<double>(length);
            pos -= wraps * static_cast<double>(length);
        }
        int64_t idx = static_cast<int64_t>(pos);
        float frac = static_cast<float>(pos - static_cast<double>(idx));
        // The last frame blends into the first when looping, which keeps the seam smooth; a
        // one-time sound holds its last frame.
        int64_t next = idx + 1 < length ? idx + 1 : (v.loop ? 0 : idx);
        const float* a = data + idx * ch;
        const float* b = data + next * ch;
        float l = a[0] + (b[0] - a[0]) * frac;
        float r = a[right] + (b[right] - a[right]) * frac;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
    }
}

void Mixer::ApplyDue(int64_t t, int64_t* until) {
    while (const MixCommand* c = ring_.Peek()) {
        if (stamped_ && c->at > t) {
            if (until) *until = c->at;
            return;
        }
        Apply(*c, t);
        applied_.store(c->seq, std::memory_order_release);
        // Pop comes last because c points into the slot, which the producer may overwrite once it
        // is released.
        ring_.Pop();
    }
}

void Mixer::Render(float* out, int frames) {
    if (frames > 0) std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    int64_t t = cursor_.load(std::memory_order_relaxed);
    int done = 0;
    while (done < frames) {
        // A command not yet due shortens this stretch. For 512 frames from sample 1000 with a
        // command stamped 1100, 100 frames are mixed, the command is applied, and 412 follow. Its
        // stamp is past t, so each pass moves forward.
        int64_t until = t + (frames - done);
        ApplyDue(t, &until);
        int n = static_cast<int>(std::min<int64_t>(until - t, frames - done));
        for (auto& v : voices_)
            if (v.active && !v.paused) MixVoice(v, out + 2 * done, n, t);
        done += n;
        t += n;
    }
    // What is due at the end takes effect now: a parked mixer frees the ring for the main thread.
    ApplyDue(t, nullptr);
    cursor_.store(t, std::memory_order_release);
}

}  // namespace vanto::audio
