/*
 * Wraps the tween engine so that plain callables can serve as setters and callbacks. The value
 * tweens all go through ToValue, while the fill and alpha tweens work on a component found on the
 * transform's object. Those two hold the component through a handle, since it may be destroyed
 * before the tween ends.
 */
#include "zelua/ui/UITweeno.h"

#include <stdexcept>

#include "vanto/core/Log.h"
#include "vanto/ui/Graphic.h"

namespace TweenoTool {

using namespace vanto;

namespace {

// A script callback that can be released: calling after the release does nothing.
struct Releasable {
    // Emptying this drops whatever the callable captured; the shared holder may live on in the
    // tween's closures.
    std::function<void()> fn;
    void Call() {
        if (fn) fn();
    }
};

// Shared body of the three To overloads. The start value is captured by copy, so the getter's
// answer does not follow later changes, and an empty setter gives a tween that runs without
// reporting values.
template <class T>
std::shared_ptr<ValueTween<T>> ToValue(T start, std::function<void(T)> setter, T to, float duration) {
    return Tweeno::To<T>([start] { return start; },
                         [setter = std::move(setter)](T v) {
                             if (setter) setter(v);
                         },
                         to, duration);
}

}  // namespace

std::shared_ptr<Sequence> UITweeno::NewSequence() { return Tweeno::Sequence(); }

std::shared_ptr<ValueTween<float>> UITweeno::To(float start, std::function<void(float)> setter, float to, float duration) {
    return ToValue(start, std::move(setter), to, duration);
}

std::shared_ptr<ValueTween<Vector2>> UITweeno::To(Vector2 start, std::function<void(Vector2)> setter, Vector2 to,
                                                  float duration) {
    return ToValue(start, std::move(setter), to, duration);
}

std::shared_ptr<ValueTween<Vector3>> UITweeno::To(Vector3 start, std::function<void(Vector3)> setter, Vector3 to,
                                                  float duration) {
    return ToValue(start, std::move(setter), to, duration);
}

int UITweeno::Pause(const TweenKey& targetOrId) { return Tweeno::Pause(targetOrId); }
int UITweeno::Play(const TweenKey& targetOrId) { return Tweeno::Play(targetOrId); }
int UITweeno::Play(const TweenKey& targetOrId, const TweenKey& id) { return Tweeno::Play(targetOrId, id); }

void UITweeno::DOFillAmount(Transform* oTran, float pre, float time, float delay, std::function<void()> callback) {
    if (Object::IsNull(oTran)) throw std::invalid_argument("DOFillAmount: the transform is null");
    auto* image = oTran->gameObject()->GetComponent<ui::Image>();
    if (!image) throw std::invalid_argument("DOFillAmount: " + oTran->gameObject()->name() + " has no Image");
    Handle<ui::Image> h(image);
    auto done = std::make_shared<Releasable>(Releasable{std::move(callback)});
    // Once the image is gone the getter answers 0 and the setter does nothing, so a running tween
    // needs no kill when its object is destroyed.
    auto t = Tweeno::To<float>([h] { return h ? h->fillAmount() : 0.0f; },
                               [h](float v) {
                                   if (h) h->set_fillAmount(v);
                               },
                               pre, time);
    // With the image as target, the tween can be addressed by that image as well as by an id.
    t->SetTarget(static_cast<const Object*>(image));
    t->SetDelay(delay);
    t->OnComplete([h, pre, done] {
        // Only a fill that ends at exactly 1 is emptied; one that ends at 0.5 stays there. This
        // happens before the callback, which therefore already sees the emptied image.
        if (pre == 1 && h) h->set_fillAmount(0);
        // The callable is taken out of the holder before it runs, so a completion raised again
        // from inside the callback finds nothing to call.
        auto fn = std::move(done->fn);
        done->fn = nullptr;  // released: it cannot run again
        if (fn) fn();
    });
}

std::shared_ptr<ValueTween<Color>> UITweeno::ToAlpha(Transform* oTran, float endValue, float duration, float fromValue) {
    if (Object::IsNull(oTran)) {
        Debug::Log("oTran Is null");
        return nullptr;
    }
    auto* graphic = oTran->gameObject()->GetComponent<ui::Graphic>();
    if (!graphic) throw std::invalid_argument("ToAlpha: " + oTran->gameObject()->name() + " has no Graphic");
    // -1 means "start from the current alpha". Any other value is applied at once, before the
    // tween's first step.
    if (fromValue != -1) {
        Color c = graphic->color();
        c.a = fromValue;
        graphic->set_color(c);
    }
    Handle<ui::Graphic> h(graphic);
    auto t = Tweeno::ToAlpha([h] { return h ? h->color() : Color::clear(); },
                             [h](Color c) {
                                 if (h) h->set_color(c);
                             },
                             endValue, duration);
    t->SetTarget(static_cast<const Object*>(graphic));
    return t;
}

std::shared_ptr<Sequence> UITweeno::DelayedCall(float time, std::function<void()> luaFunction, int loops) {
    auto fn = std::make_shared<Releasable>(Releasable{std::move(luaFunction)});
    auto call = Tweeno::DelayedCall(time, [fn, loops] {
        fn->Call();
        // Released only after the call has returned. For other loop values the function must stay,
        // because later rounds call it again.
        if (loops == 0) fn->fn = nullptr;
    }, true);
    call->SetLoops(loops);
    return call;
}

void UITweeno::KillTween(const std::shared_ptr<Tween>& tween, bool complete) {
    if (!tween) return;
    Tweeno::Kill(tween->id(), complete);
}

}  // namespace TweenoTool
