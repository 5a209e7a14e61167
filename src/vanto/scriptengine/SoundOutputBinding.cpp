// The sound output's global settings; read with no running engine, they raise a script error.
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/audio/AudioService.h"
#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"

namespace vanto::scriptengine {

using script::Registry;

namespace {

// An empty tag type: it gives the registry a C++ type for the class and holds no state.
struct SoundOutput {};

// Looks up the current service on each call, so no binding keeps a pointer from an earlier engine.
audio::AudioService& Output() {
    auto* s = audio::AudioService::Current();
    if (!s) throw script::ScriptError("there is no running engine to play sound");
    return *s;
}

}  // namespace

void BindSoundOutput(Registry& reg) {
    // Each lambda goes through Output(), so writing volume with no engine raises the same error as
    // reading it.
    reg.Class<SoundOutput>("VantoEngine.SoundOutput")
        .StaticProperty(
            "volume", [] { return Output().volume(); }, [](float v) { Output().set_volume(v); })
        .StaticProperty("sampleRate", [] { return Output().sampleRate(); })
        .StaticProperty("time", [] { return Output().time(); })
        .StaticProperty("hasDevice", [] { return Output().hasDevice(); })
        .StaticProperty("soundingVoices", [] { return Output().soundingVoices(); });
}

}  // namespace vanto::scriptengine
