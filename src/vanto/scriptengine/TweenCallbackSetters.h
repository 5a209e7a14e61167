#pragma once
// The callback setters tweens and tween settings share: `t:OnComplete(fn)` sets the callback and returns
// the same object, so that scripts chain them.
#include <initializer_list>
#include <memory>

#include "vanto/script/Bind.h"
#include "vanto/tween/Tween.h"

namespace vanto::scriptengine {

template <class T>
struct CallbackSetter {
    const char* name;
    T* (T::*set)(TweenCallback);
};

template <class T>
void AddCallbackSetters(script::ClassBuilder<T>& b, std::initializer_list<CallbackSetter<T>> setters) {
    for (const auto& s : setters)
        b.Method(s.name,
                 [set = s.set](std::shared_ptr<T> t, TweenCallback f) {
                     ((*t).*set)(std::move(f));
                     return t;
                 },
                 {"action"});
}

}  // namespace vanto::scriptengine
