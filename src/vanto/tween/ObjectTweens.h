#pragma once
// Tweens of engine objects (the script interface's ObjectTweens).
//
// A shortcut tween has its object as target, so `Tweeno::Kill(transform)` and the `KillTweens` family
// reach it; it stops touching an object that has been destroyed.
#include <memory>

#include "vanto/tween/Tweeno.h"
#include "vanto/tween/VirtualTween.h"

namespace vanto {

class Transform;
class RectTransform;

class ObjectTweens {
public:
    static std::shared_ptr<ValueTween<Vector3>> TweenMove(Transform* t, Vector3 endValue, float duration);
    static std::shared_ptr<ValueTween<float>> TweenMoveX(Transform* t, float endValue, float duration);
    static std::shared_ptr<ValueTween<float>> TweenMoveY(Transform* t, float endValue, float duration);
    static std::shared_ptr<ValueTween<Vector3>> TweenLocalMove(Transform* t, Vector3 endValue, float duration);
    static std::shared_ptr<ValueTween<float>> TweenLocalMoveX(Transform* t, float endValue, float duration);
    static std::shared_ptr<ValueTween<float>> TweenLocalMoveY(Transform* t, float endValue, float duration);
    static std::shared_ptr<ValueTween<Vector3>> TweenScale(Transform* t, Vector3 endValue, float duration);
    static std::shared_ptr<ValueTween<Vector3>> TweenScale(Transform* t, float endValue, float duration);
    static std::shared_ptr<ValueTween<Vector3>> TweenLocalRotate(Transform* t, Vector3 endValue, float duration);
    static std::shared_ptr<ValueTween<Vector2>> TweenAnchorPos(RectTransform* t, Vector2 endValue, float duration);
    static std::shared_ptr<ValueTween<Vector2>> TweenSizeDelta(RectTransform* t, Vector2 endValue, float duration);

    // Controls of the tweens whose target is the object; the number affected.
    static int KillTweens(const Object* target, bool complete = false) { return Tweeno::Kill(target, complete); }
    static int PauseTweens(const Object* target) { return Tweeno::Pause(target); }
    static int PlayTweens(const Object* target) { return Tweeno::Play(target); }
    static int CompleteTweens(const Object* target) { return Tweeno::Complete(target); }
    static int RestartTweens(const Object* target) { return Tweeno::Restart(target); }
};

}  // namespace vanto
