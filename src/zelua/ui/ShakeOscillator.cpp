/*
 * Runs a bouncing phase and a falling time budget, and turns the phase into an offset factor.
 */
#include "zelua/ui/ShakeOscillator.h"

namespace App::UI {

void ShakeOscillator::Begin(float time, float x, float y) {
    nShakeTime = time;
    nShakeMax = time * 2;
    nShakeX = x;
    nShakeY = y;
    nFrameTime = 1;
    nAdd = -1;
}

ShakeOscillator::Step ShakeOscillator::Advance(bool classSwitch, float& k) {
    if (!classSwitch || !(nShakeTime > 0)) return Step::Idle;
    nShakeTime -= 0.5f;
    // After Begin(2, x, y) the phase goes 1, 0.625, 0.25, then -0.125 reflected to 0.125, so k is
    // 0.25, -0.5, -0.75; the fourth frame ends the shake.
    nFrameTime += nAdd / nShakeMax * 1.5f;
    if (nFrameTime >= 1) {
        nFrameTime = 1;
        nAdd = -1;
    } else if (nFrameTime <= 0.01f) {
        nFrameTime = -nFrameTime;
        nAdd = 1;
    }
    if (nShakeTime > 0) {
        k = 2 * nFrameTime - 1;
        return Step::Moved;
    }
    nShakeTime = 1;
    nFrameTime = 0;
    nAdd = 1;
    return Step::Ended;
}

}  // namespace App::UI
