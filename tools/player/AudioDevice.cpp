/*
 * Plays the engine's sound through SDL's default output device, as 16-bit stereo. Open starts
 * SDL's audio subsystem and the device, after which SDL calls Pull whenever it needs samples, and
 * Pull asks the source to render them. Close undoes both steps.
 */
#include "player/AudioDevice.h"

#include <SDL.h>

namespace zelua::player {

namespace {

class SdlAudioDevice : public vanto::audio::AudioDevice {
public:
    ~SdlAudioDevice() override { Close(); }

    // SDL keeps the bare `source` pointer for its callback, so the source must live until Close
    // has returned.
    vanto::Status Open(int sampleRate, vanto::audio::PcmSource* source) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return vanto::Fail(SDL_GetError());
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 23 ms: short enough for effects, long enough not to starve
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = source;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // The error text is taken before the subsystem is shut down, and the shutdown happens here
        // because Close does nothing while device_ is 0.
        if (!device_) {
            vanto::Failure failure{SDL_GetError()};
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return failure;
        }
        // SDL opens a device paused; no callback comes until this call.
        SDL_PauseAudioDevice(device_, 0);
        return {};
    }

    void Close() override {
        if (!device_) return;
        SDL_CloseAudioDevice(device_);  // waits for a callback under way
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    static void Pull(void* userdata, Uint8* stream, int len) {
        // `len` counts bytes and a stereo frame takes 4 of them, so 4096 bytes ask for 1024
        // frames.
        static_cast<vanto::audio::PcmSource*>(userdata)->RenderPcm16(reinterpret_cast<int16_t*>(stream),
                                                                    len / (2 * static_cast<int>(sizeof(int16_t))));
    }
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<vanto::audio::AudioDevice> MakeSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace zelua::player
