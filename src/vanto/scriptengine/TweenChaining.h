#pragma once
// Tweens, sequences and tween settings chain their setters in scripts: `t:SetEase(e):OnComplete(fn)`.
// Each setter runs on the shared object and gives the same object back.
#include <initializer_list>
#include <memory>
#include <utility>

#include "vanto/script/Bind.h"
#include "vanto/tween/Tween.h"

namespace vanto::scriptengine {

namespace detail {
template <class T, class F, class... A>
auto ChainedOver(F f, void (F::*)(T&, A...) const) {
    return [f](std::shared_ptr<T> t, A... a) {
        f(*t, std::forward<A>(a)...);
        return t;
    };
}
}  // namespace detail

// `set(T&, args...)` as a member scripts chain: it takes the shared object and returns it.
template <class T, class F>
auto Chained(F set) {
    return detail::ChainedOver<T>(std::move(set), &F::operator());
}

template <class T>
struct CallbackSetter {
    const char* name;
    T* (T::*set)(TweenCallback);
};

// `t:OnComplete(fn)` and the other callback setters.
template <class T>
void AddCallbackSetters(script::ClassBuilder<T>& b, std::initializer_list<CallbackSetter<T>> setters) {
    for (const auto& s : setters)
        b.Method(s.name, Chained<T>([set = s.set](T& t, TweenCallback f) { (t.*set)(std::move(f)); }),
                 {"action"});
}

}  // namespace vanto::scriptengine
