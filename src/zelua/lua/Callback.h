/*
 * Wraps a typed C++ callable so that the event table and scripts can hold it whatever its
 * signature. ToDelegate packs the callable with its type object, an identity key and a dynamic
 * entry; that entry checks the argument count, converts each std::any with ArgAs and calls the
 * same function. A broadcast whose C++ types match takes the typed function out of the Delegate
 * and skips the conversion.
 */
#pragma once
// The typed listeners of the relay: no argument, or one to three typed arguments, each with the
// callback type scripts see.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "vanto/core/Object.h"
#include "vanto/script/Registry.h"
#include "zelua/lua/Delegate.h"

namespace zelua::lua {

// The type object scripts see for a C++ argument type.
template <class T>
TypeRef ScriptTypeOf() {
    using vanto::script::PrimitiveType;
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return PrimitiveType("System.Boolean");
    else if constexpr (std::is_same_v<D, std::uint8_t>)
        return PrimitiveType("System.Byte");
    else if constexpr (std::is_same_v<D, std::int16_t>)
        return PrimitiveType("System.Int16");
    else if constexpr (std::is_same_v<D, std::int32_t>)
        return PrimitiveType("System.Int32");
    else if constexpr (std::is_same_v<D, std::uint32_t>)
        return PrimitiveType("System.UInt32");
    else if constexpr (std::is_same_v<D, std::int64_t>)
        return PrimitiveType("System.Int64");
    else if constexpr (std::is_same_v<D, std::uint64_t>)
        return PrimitiveType("System.UInt64");
    else if constexpr (std::is_same_v<D, float>)
        return PrimitiveType("System.Single");
    else if constexpr (std::is_same_v<D, double>)
        return PrimitiveType("System.Double");
    else if constexpr (std::is_same_v<D, std::string>)
        return PrimitiveType("System.String");
    else {
        using B = std::remove_cv_t<std::remove_pointer_t<D>>;
        // The registry is asked first, so a bound enum keeps its own type object and an unbound
        // one falls back to System.Int32. The pointer was stripped above, so T and T* give the
        // same type.
        if (auto* c = vanto::script::Registry::Instance().Find(typeid(B))) return c->typeObject;
        if constexpr (std::is_enum_v<B>) return PrimitiveType("System.Int32");
        return PrimitiveType(typeid(B).name());
    }
}

template <class... A>
TypeRef CallbackTypeOf() {
    return vanto::script::MakeCallbackType("Callback", {ScriptTypeOf<A>()...});
}

namespace detail {
[[noreturn]] void ThrowArgumentType(size_t index, const TypeRef& want, const std::any& got);
[[noreturn]] void ThrowParameterCount();

// An argument of a dynamic call as the C++ parameter type.
template <class T>
T ArgAs(size_t index, std::any& a) {
    using D = std::remove_cvref_t<T>;
    // any_cast matches the exact type and converts no numbers: an std::int32_t 5 given for a float
    // parameter ends in the throw below.
    if (auto* v = std::any_cast<D>(&a)) return *v;
    if constexpr (std::is_pointer_v<D> &&
                  std::is_base_of_v<vanto::Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
        // An empty argument becomes a null pointer here, and an empty string in the branch below;
        // for other types it throws.
        if (!a.has_value()) return nullptr;
        if (auto* o = std::any_cast<vanto::Object*>(&a))
            if (auto* t = dynamic_cast<D>(*o)) return t;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (!a.has_value()) return std::string();
    }
    ThrowArgumentType(index, ScriptTypeOf<D>(), a);
}
}  // namespace detail

template <class... A>
class Callback {
  public:
    using Function = std::function<void(A...)>;
    template <class F>
    requires std::is_invocable_v<F&, A...> Callback(F f) : fn_(std::make_shared<Function>(std::move(f))) {}

    void operator()(A... a) const { (*fn_)(a...); }
    static TypeRef Type() { return CallbackTypeOf<A...>(); }

    Delegate ToDelegate() const {
        // The lambda holds its own reference, so the Delegate stays callable after this Callback
        // is gone.
        auto fn = fn_;
        auto dynamic = [fn](Delegate::Args& args) {
            if (args.size() != sizeof...(A)) detail::ThrowParameterCount();
            Invoke(*fn, args, std::index_sequence_for<A...>{});
        };
        // The function's address is the identity: copies of one Callback compare equal, but two
        // Callbacks built from the same lambda do not, so keep the one that was added to remove it
        // later.
        return Delegate(Type(), {fn_.get(), nullptr}, dynamic, fn_, typeid(Function));
    }

  private:
    template <size_t... I>
    static void Invoke(const Function& f, Delegate::Args& args, std::index_sequence<I...>) {
        f(detail::ArgAs<A>(I, args[I])...);
    }
    std::shared_ptr<Function> fn_;
};

}  // namespace zelua::lua
