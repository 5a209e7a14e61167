#pragma once
// Shakes a UI element: its local position swings around the amplitude for 2 × time frames, then goes
// back to where it was when the component started. The switch is shared by all instances.
#include "vanto/core/Math.h"
#include "zelua/ui/ShakeOscillator.h"

namespace App::UI {

class UIShake : public ShakeOscillator {
public:
    static inline bool bIsshakeUI = false;
    vanto::Vector3 tInitPos{};

    // The UIShake of the transform's object, added when there is none; null for no transform.
    static UIShake* GetUIShare(vanto::Transform* transform);
    void OnShakeTime(float nShakeTime, float nShakeX, float nShakeY);
    void ShowShakeUI(bool flag);

protected:
    void Start() override;
    void Update() override;
    Component* AddCopyTo(vanto::GameObject& g) const override { return g.AddComponent<UIShake>(); }
};

}  // namespace App::UI
