// Shakes of a UI element and of the screen, on one oscillator.
#include "zelua/ui/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/ui/ScreenShake.h"
#include "zelua/ui/ShakeOscillator.h"
#include "zelua/ui/UIShake.h"

namespace zelua::ui {

using vanto::scriptengine::AddComponentFactory;

// Registers the fields both shakes share once, on their base. Begin and Advance are protected and
// stay unbound, and no component factory is added here, unlike for the two derived classes.
void BindShakeOscillator(vanto::script::Registry& reg) {
    using namespace App::UI;
    // These are the oscillator's live values: nShakeTime drops by 0.5 per frame, so it measures
    // frames, not seconds.
    reg.Class<ShakeOscillator, vanto::Behaviour>("App.UI.ShakeOscillator")
        .Field("nShakeTime", &ShakeOscillator::nShakeTime)
        .Field("nShakeMax", &ShakeOscillator::nShakeMax)
        .Field("nFrameTime", &ShakeOscillator::nFrameTime)
        .Field("nShakeX", &ShakeOscillator::nShakeX)
        .Field("nShakeY", &ShakeOscillator::nShakeY)
        .Field("nAdd", &ShakeOscillator::nAdd);
}

void BindUIShake(vanto::script::Registry& reg) {
    using namespace App::UI;
    // bIsshakeUI is static, so one switch serves all UIShake objects, and a script that writes it
    // affects each of them. tInitPos belongs to the single object.
    reg.Class<UIShake, ShakeOscillator>("App.UI.UIShake")
        .StaticField("bIsshakeUI", &UIShake::bIsshakeUI)
        .Field("tInitPos", &UIShake::tInitPos)
        .StaticFunction("GetUIShare", &UIShake::GetUIShare, {"transform"})
        .Method("OnShakeTime", &UIShake::OnShakeTime, {"nShakeTime", "nShakeX", "nShakeY"})
        .Method("ShowShakeUI", &UIShake::ShowShakeUI, {"flag"});
    AddComponentFactory<UIShake>();
}

void BindScreenShake(vanto::script::Registry& reg) {
    using namespace App::UI;
    // This switch is separate from the one in UIShake, so the two kinds of shake are turned on and
    // off independently.
    reg.Class<ScreenShake, ShakeOscillator>("App.UI.ScreenShake")
        .StaticField("bIsshakeCamera", &ScreenShake::bIsshakeCamera)
        .StaticFunction("GetScreenShake", &ScreenShake::GetScreenShake, {"transform"})
        .Method("OnShakeTime", &ScreenShake::OnShakeTime, {"nShakeTime", "nShakeX", "nShakeY"});
    AddComponentFactory<ScreenShake>();
}

}  // namespace zelua::ui
