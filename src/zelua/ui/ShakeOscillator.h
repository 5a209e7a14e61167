#pragma once
// The frame-counted oscillator shared by UIShake and ScreenShake. Each class keeps its own switch;
// the fields are the script-visible ones of both components.
#include "vanto/core/Object.h"

namespace App::UI {

class ShakeOscillator : public vanto::Behaviour {
public:
    float nShakeTime = 1;  // remaining budget; 0.5 per frame
    float nShakeMax = 1;   // twice the budget given to OnShakeTime
    float nFrameTime = 0;  // phase, about 0..1
    float nShakeX = 0.005f;
    float nShakeY = 0.005f;
    int nAdd = 1;  // direction of the phase

protected:
    // A copy takes the shake's settings; it starts still.
    void CopyFrom(const Component& original, const vanto::CopyMap& map) override {
        Behaviour::CopyFrom(original, map);
        vanto::CopyMembers(*this, original, &ShakeOscillator::nShakeMax, &ShakeOscillator::nShakeX,
                           &ShakeOscillator::nShakeY);
    }
    enum class Step { Idle, Moved, Ended };
    // Sets the fields for a shake of `time`; the element starts at the full amplitude.
    void Begin(float time, float x, float y);
    // One frame of the oscillator; `k` is the offset factor when it moved. On Ended the fields are
    // back at their idle values and the caller restores its element and clears its class switch.
    Step Advance(bool classSwitch, float& k);
};

}  // namespace App::UI
