#pragma once
// Shakes a camera's viewport with the same oscillator as UIShake; the viewport goes back to
// (0, 0, 1, 1) when the shake ends. The switch is shared by all instances.
//
// The reference engine has no cameras yet: `cam` is any component that offers a viewport rectangle
// through IViewportCamera (when not set, the first such component of the same object, taken when the
// component starts). The engine's camera, once there, plugs in through that seam.
#include "zelua/ui/IViewportCamera.h"
#include "zelua/ui/ShakeOscillator.h"

namespace App::UI {

class ScreenShake : public ShakeOscillator {
public:
    static inline bool bIsshakeCamera = false;
    IViewportCamera* cam = nullptr;

    static ScreenShake* GetScreenShake(vanto::Transform* transform);
    void OnShakeTime(float nShakeTime, float nShakeX, float nShakeY);

protected:
    void Start() override;
    void Update() override;
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<ScreenShake>(); }

private:
    IViewportCamera* Camera();
    vanto::Handle<vanto::Component> camHandle_;  // keeps `cam` from outliving its component
};

}  // namespace App::UI
