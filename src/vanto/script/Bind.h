#pragma once
// The fluent binding API. Include only in binding files (Bindings.cpp):
//
//   auto& reg = vanto::script::Registry::Instance();
//   reg.Class<Foo>("App.UI.Foo")
//       .Constructor<int>()
//       .StaticFunction("Bar", &Foo::Bar, {"url"})
//       .Method("Size", &Foo::Size)
//       .Property("x", &Foo::x, &Foo::set_x)
//       .Field("count", &Foo::count)
//       .Event("Changed", &Foo::Changed);
//   reg.Enum<Kind>("App.UI.Kind").Value("A", Kind::A);
//
// Calling the same name again adds an overload; overloads are chosen by argument count and type.
#include <functional>
#include <string>
#include <string_view>

#include "vanto/script/ClassBuilder.h"
#include "vanto/script/EnumBuilder.h"
#include "vanto/script/Stack.h"
#include "vanto/script/Thunks.h"

namespace vanto::script {

namespace detail {
// Sets the operations that BoxGc and BoxEq need for objects stored inside the userdata.
template <class T>
void InitClass(ClassInfo& ci) {
    if constexpr (kValueType<T>) {
        ci.isValue = true;
        ci.destroyValue = [](void* p) { static_cast<T*>(p)->~T(); };
        // A type without == leaves equalValue unset, and BoxEq then treats two separate boxes as
        // unequal.
        if constexpr (requires(const T& a) { a == a; })
            ci.equalValue = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
    }
}
}  // namespace detail

template <class T, class Base>
ClassBuilder<T> Registry::Class(const std::string& fullName) {
    // ClassSlot<T>::info is how the templates find the class without a lookup by type.
    ClassInfo& ci = Add(typeid(T), fullName, ClassSlot<T>::info);
    detail::InitClass<T>(ci);
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        // The address of the slot is stored and not its present content, so the base may be
        // registered after the derived class, as long as it is there before the class is
        // installed.
        ci.base = &ClassSlot<Base>::info;
        // The void* must be a T* exactly. Going through T* lets the compiler adjust the address,
        // which differs when Base is not the first base of T.
        ci.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    return ClassBuilder<T>(ci);
}
template <class T>
ClassBuilder<T> Registry::Value(const std::string& fullName) {
    // Without the specialisation, Class would set up the type as one held by pointer.
    static_assert(kValueType<T>, "specialise kValueType<T> first");
    return Class<T>(fullName);
}
template <class E>
EnumBuilder<E> Registry::Enum(const std::string& fullName) {
    ClassInfo& ci = Add(typeid(E), fullName, ClassSlot<E>::info);
    ci.isEnum = true;
    return EnumBuilder<E>(ci);
}

// A global (or dotted path of raw fields) as a typed callback; empty when it is not a function.
template <class S>
std::function<S> GetFunction(LuaState& state, std::string_view path);

namespace detail {
// Pushes the value at a dotted path of raw fields from the globals (nil when absent).
void PushPath(lua_State* L, std::string_view path);
}

template <class S>
std::function<S> GetFunction(LuaState& state, std::string_view path) {
    lua_State* L = state.L();
    // A state without a lua_State gives an empty function.
    if (!L) return {};
    int top = lua_gettop(L);
    detail::PushPath(L, path);
    std::function<S> f;
    if (lua_type(L, -1) == LUA_TFUNCTION) f = Conv<std::function<S>>::Get(L, -1);
    // Drops whatever the lookup pushed, so the caller's stack is as before on this path.
    lua_settop(L, top);
    return f;
}

// Calls a global function by path; throws LuaError.
template <class R = void, class... A>
R Call(LuaState& state, std::string_view path, A&&... a) {
    // The signature comes from the arguments given, so an lvalue int makes the parameter type
    // int&.
    auto f = GetFunction<R(A...)>(state, path);
    if (!f) throw LuaError("attempt to call a nil value (global '" + std::string(path) + "')", "");
    return f(std::forward<A>(a)...);
}

}  // namespace vanto::script
