#pragma once
// Script members of the singleton bases, shared by every subsystem that binds a manager.
#include "vanto/script/Bind.h"

namespace zelua::singleton {

// The members every class built on a singleton base shows to scripts.
template <class T>
vanto::script::ClassBuilder<T> BindMonoSingleton(vanto::script::ClassBuilder<T> b) {
    return b
        .StaticProperty("Instance", [] { return T::Instance(); })
        // Through Self<T>: the base class template itself is not bound.
        .Method("Startup", [](vanto::script::Self<T> t) { t->Startup(); })
        .Method("DestroySelf", [](vanto::script::Self<T> t) { t->DestroySelf(); })
        .Method("Init", [](vanto::script::Self<T> t) { t->Init(); })
        .Method("Dispose", [](vanto::script::Self<T> t) { t->Dispose(); });
}
template <class T>
vanto::script::ClassBuilder<T> BindSingleton(vanto::script::ClassBuilder<T> b) {
    return b.StaticProperty("instance", [] { return T::instance(); })
        .StaticFunction("Release", [] { T::Release(); })
        .Method("Init", [](vanto::script::Self<T> t) { t->Init(); })
        .Method("Dispose", [](vanto::script::Self<T> t) { t->Dispose(); });
}
template <class T>
vanto::script::ClassBuilder<T> BindSingletonObject(vanto::script::ClassBuilder<T> b) {
    return b.StaticProperty("Ins", [] { return T::Ins(); });
}

}  // namespace zelua::singleton
