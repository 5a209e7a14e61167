#pragma once
// Tween helpers for scripts: script functions become the tweening engine's getters, setters and
// completion callbacks. All operations are static; the class is a component only so that it can sit
// on a scene object.
//
// A script function arrives as a callable (the Lua bridge turns a Lua function into one); dropping
// the callable releases the script's reference.
#include <functional>
#include <memory>

#include "vanto/core/Object.h"
#include "vanto/tween/Tweeno.h"

namespace TweenoTool {

class UITweeno : public vanto::Behaviour {
public:
    static std::shared_ptr<vanto::Sequence> NewSequence();
    // The getter always answers `start` (the engine reads it once, when the tween starts); each step
    // calls `setter` with the current value.
    static std::shared_ptr<vanto::ValueTween<float>> To(float start, std::function<void(float)> setter, float to,
                                                        float duration);
    static std::shared_ptr<vanto::ValueTween<vanto::Vector2>> To(vanto::Vector2 start,
                                                                 std::function<void(vanto::Vector2)> setter,
                                                                 vanto::Vector2 to, float duration);
    static std::shared_ptr<vanto::ValueTween<vanto::Vector3>> To(vanto::Vector3 start,
                                                                 std::function<void(vanto::Vector3)> setter,
                                                                 vanto::Vector3 to, float duration);
    static int Pause(const vanto::TweenKey& targetOrId);
    static int Play(const vanto::TweenKey& targetOrId);
    static int Play(const vanto::TweenKey& targetOrId, const vanto::TweenKey& id);
    // Fills the image of `oTran`'s object from its current fill to `pre`; on completion a `pre` of
    // exactly 1 empties it again, then `callback` runs once and is released. Throws for a missing
    // transform or image (the script sees an error).
    static void DOFillAmount(vanto::Transform* oTran, float pre, float time, float delay,
                             std::function<void()> callback);
    // Fades the graphic of `oTran`'s object; a `fromValue` other than -1 first sets its alpha.
    // Null (and "oTran Is null" in the engine log) for a missing transform; throws for a missing graphic.
    static std::shared_ptr<vanto::ValueTween<vanto::Color>> ToAlpha(vanto::Transform* oTran, float endValue,
                                                                    float duration, float fromValue);
    // Calls `luaFunction` after `time` seconds of unscaled time, `loops` times (0 counts as once,
    // -1 for ever); with `loops` 0 the function is released after its call.
    static std::shared_ptr<vanto::Sequence> DelayedCall(float time, std::function<void()> luaFunction, int loops);
    // Kills every tween whose id or target equals the tween's id (a tween without an id matches none).
    static void KillTween(const std::shared_ptr<vanto::Tween>& tween, bool complete);
};

}  // namespace TweenoTool
