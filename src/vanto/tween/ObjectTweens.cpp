/*
 * Builds tweens that animate a single property of a Transform or RectTransform. Each shortcut
 * passes a getter and a setter to one shared helper, which wraps them in a check that the object
 * still exists, creates the tween through Tweeno::To and sets the object as its target. The
 * shortcuts differ only in the property and in whether they write the whole value or one axis.
 */
#include "vanto/tween/ObjectTweens.h"

#include "vanto/core/Object.h"

namespace vanto {

namespace {

// A tween of one property of a live object: reads and writes nothing once the object is gone.
template <class V, class O, class Get, class Set>
std::shared_ptr<ValueTween<V>> Property(O* o, V end, float duration, Get get, Set set) {
    // Both lambdas capture the handle and not the raw pointer, because the tween can outlive the
    // object. It is tested on each call: a dead object reads as V{} and writes are dropped.
    Handle<O> h(o);
    auto t = Tweeno::To<V>([h, get]() -> V { return h ? get(*h.get()) : V{}; },
                           [h, set](V v) {
                               if (h) set(*h.get(), v);
                           },
                           end, duration);
    // A null object still yields a tween, but one without a target, so the target-based controls
    // in ObjectTweens cannot address it. The cast yields the pointer type those controls take.
    if (o) t->SetTarget(static_cast<const Object*>(o));
    return t;
}

}  // namespace

std::shared_ptr<ValueTween<Vector3>> ObjectTweens::TweenMove(Transform* t, Vector3 end, float d) {
    return Property<Vector3>(t, end, d, [](Transform& x) { return x.position(); },
                             [](Transform& x, Vector3 v) { x.set_position(v); });
}
std::shared_ptr<ValueTween<float>> ObjectTweens::TweenMoveX(Transform* t, float end, float d) {
    // The setter reads the position afresh on each write and replaces only x. The other axes keep
    // whatever they hold at that moment, so an X and a Y tween can run on one object together,
    // whereas TweenMove writes all three axes.
    return Property<float>(t, end, d, [](Transform& x) { return x.position().x; }, [](Transform& x, float v) {
        auto p = x.position();
        p.x = v;
        x.set_position(p);
    });
}
std::shared_ptr<ValueTween<float>> ObjectTweens::TweenMoveY(Transform* t, float end, float d) {
    return Property<float>(t, end, d, [](Transform& x) { return x.position().y; }, [](Transform& x, float v) {
        auto p = x.position();
        p.y = v;
        x.set_position(p);
    });
}
std::shared_ptr<ValueTween<Vector3>> ObjectTweens::TweenLocalMove(Transform* t, Vector3 end, float d) {
    return Property<Vector3>(t, end, d, [](Transform& x) { return x.localPosition(); },
                             [](Transform& x, Vector3 v) { x.set_localPosition(v); });
}
std::shared_ptr<ValueTween<float>> ObjectTweens::TweenLocalMoveX(Transform* t, float end, float d) {
    // Same read, change one axis, write back scheme as TweenMoveX, but in the local position.
    return Property<float>(t, end, d, [](Transform& x) { return x.localPosition().x; }, [](Transform& x, float v) {
        auto p = x.localPosition();
        p.x = v;
        x.set_localPosition(p);
    });
}
std::shared_ptr<ValueTween<float>> ObjectTweens::TweenLocalMoveY(Transform* t, float end, float d) {
    return Property<float>(t, end, d, [](Transform& x) { return x.localPosition().y; }, [](Transform& x, float v) {
        auto p = x.localPosition();
        p.y = v;
        x.set_localPosition(p);
    });
}
std::shared_ptr<ValueTween<Vector3>> ObjectTweens::TweenScale(Transform* t, Vector3 end, float d) {
    return Property<Vector3>(t, end, d, [](Transform& x) { return x.localScale(); },
                             [](Transform& x, Vector3 v) { x.set_localScale(v); });
}
std::shared_ptr<ValueTween<Vector3>> ObjectTweens::TweenScale(Transform* t, float end, float d) {
    // Uniform scale: an end value of 2 becomes the vector (2, 2, 2), whatever the proportions of
    // the current scale.
    return TweenScale(t, Vector3{end, end, end}, d);
}
std::shared_ptr<ValueTween<Vector3>> ObjectTweens::TweenLocalRotate(Transform* t, Vector3 end, float d) {
    // Works on the Euler angles as a plain vector of three numbers; no quaternion is involved
    // here.
    return Property<Vector3>(t, end, d, [](Transform& x) { return x.localEulerAngles(); },
                             [](Transform& x, Vector3 v) { x.set_localEulerAngles(v); });
}
std::shared_ptr<ValueTween<Vector2>> ObjectTweens::TweenAnchorPos(RectTransform* t, Vector2 end, float d) {
    // Anchored position and size are written as whole vectors, so two of these tweens on the same
    // property overwrite each other.
    return Property<Vector2>(t, end, d, [](RectTransform& x) { return x.anchoredPosition(); },
                             [](RectTransform& x, Vector2 v) { x.set_anchoredPosition(v); });
}
std::shared_ptr<ValueTween<Vector2>> ObjectTweens::TweenSizeDelta(RectTransform* t, Vector2 end, float d) {
    return Property<Vector2>(t, end, d, [](RectTransform& x) { return x.sizeDelta(); },
                             [](RectTransform& x, Vector2 v) { x.set_sizeDelta(v); });
}

}  // namespace vanto
