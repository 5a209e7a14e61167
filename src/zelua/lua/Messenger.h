#pragma once
// A process-wide relay of named events. Listeners are callbacks of the `Callback` family (no argument,
// or one to three typed arguments); every listener of one event name has exactly the same callback type.
// Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "vanto/core/Object.h"
#include "vanto/script/Registry.h"

namespace zelua::lua {

using vanto::script::TypeRef;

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
        if (auto* c = vanto::script::Registry::Instance().Find(typeid(B))) return c->typeObject;
        if constexpr (std::is_enum_v<B>) return PrimitiveType("System.Int32");
        return PrimitiveType(typeid(B).name());
    }
}

template <class... A>
TypeRef CallbackTypeOf() {
    return vanto::script::MakeCallbackType("Callback", {ScriptTypeOf<A>()...});
}

// A listener of any callback type: what the event table holds and scripts pass around. Copies are the
// same listener, so RemoveListener finds what AddListener added.
class Delegate {
  public:
    using Args = std::vector<std::any>;
    using Key = std::pair<const void*, const void*>;

    Delegate(TypeRef type, Key key, std::function<void(Args&)> dynamic, std::shared_ptr<void> typed = nullptr,
             std::type_index typedSig = typeid(void))
        : type_(std::move(type)),
          key_(key),
          dynamic_(std::move(dynamic)),
          typed_(std::move(typed)),
          sig_(typedSig) {}

    const TypeRef& type() const { return type_; }
    const Key& key() const { return key_; }
    bool SameAs(const Delegate& o) const { return key_ == o.key_; }
    // Calls with arguments of any type; throws when their count or types do not fit.
    void DynamicInvoke(Args& args) const { dynamic_(args); }
    // The C++ callable when the listener was made from a Callback<A...>.
    template <class... A>
    const std::function<void(A...)>* Typed() const {
        return sig_ == typeid(std::function<void(A...)>)
                   ? static_cast<const std::function<void(A...)>*>(typed_.get())
                   : nullptr;
    }

  private:
    TypeRef type_;
    Key key_;
    std::function<void(Args&)> dynamic_;
    std::shared_ptr<void> typed_;
    std::type_index sig_;
};

namespace detail {
[[noreturn]] void ThrowArgumentType(size_t index, const TypeRef& want, const std::any& got);
[[noreturn]] void ThrowParameterCount();

// An argument of a dynamic call as the C++ parameter type.
template <class T>
T ArgAs(size_t index, std::any& a) {
    using D = std::remove_cvref_t<T>;
    if (auto* v = std::any_cast<D>(&a)) return *v;
    if constexpr (std::is_pointer_v<D> &&
                  std::is_base_of_v<vanto::Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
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
        auto fn = fn_;
        auto dynamic = [fn](Delegate::Args& args) {
            if (args.size() != sizeof...(A)) detail::ThrowParameterCount();
            Invoke(*fn, args, std::index_sequence_for<A...>{});
        };
        return Delegate(Type(), {fn_.get(), nullptr}, dynamic, fn_, typeid(Function));
    }

  private:
    template <size_t... I>
    static void Invoke(const Function& f, Delegate::Args& args, std::index_sequence<I...>) {
        f(detail::ArgAs<A>(I, args[I])...);
    }
    std::shared_ptr<Function> fn_;
};

class MessengerHelper;

class Messenger {
  public:
    using Delegate = zelua::lua::Delegate;
    template <class... A>
    using Callback = zelua::lua::Callback<A...>;
    using TypeRef = zelua::lua::TypeRef;

  public:
    class ListenerException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // An event's listeners; `type` is null while there are none.
    struct Entry {
        TypeRef type;
        std::vector<Delegate> listeners;
    };
    // In the order the names were first added.
    using EventTable = std::vector<std::pair<std::string, Entry>>;
    static EventTable& eventTable();
    static std::vector<std::string>& permanentMessages();
    // The component that clears the table at every scene load (made on first use).
    static MessengerHelper* messengerHelper();

    static void AddListener(const std::string& eventType, const Delegate& handler);
    static void RemoveListener(const std::string& eventType, const Delegate& handler);
    template <class... A>
    static void AddListener(const std::string& eventType, const Callback<A...>& handler) {
        AddListener(eventType, handler.ToDelegate());
    }
    template <class... A>
    static void RemoveListener(const std::string& eventType, const Callback<A...>& handler) {
        RemoveListener(eventType, handler.ToDelegate());
    }

    // The argument types select the callback type that is called ("text" arrives as std::string).
    template <class... A>
    static void Broadcast(const std::string& eventType, const A&... args) {
        BroadcastTyped<Norm<A>...>(eventType, Norm<A>(args)...);
    }

    static void MarkAsPermanent(const std::string& eventType);
    static void Cleanup();
    static void PrintEventTable();
    static void RemovedUIMgrOnBroad(const std::string& eventType);

    // The listeners of a broadcast, after the checks every broadcast makes; null when there is no entry.
    static const std::vector<Delegate>* ListenersFor(const std::string& eventType,
                                                     const TypeRef& broadcastType);
    static Entry* Find(const std::string& eventType);

  private:
    template <class T>
    using Norm =
        std::conditional_t<std::is_convertible_v<const T&, std::string> && !std::is_same_v<T, std::nullptr_t>,
                           std::string, T>;
    template <class... A>
    static void BroadcastTyped(const std::string& eventType, A... args) {
        const std::vector<Delegate>* found = ListenersFor(eventType, zelua::lua::CallbackTypeOf<A...>());
        if (!found) return;
        std::vector<Delegate> listeners = *found;  // listeners may change the table while they run
        for (const Delegate& d : listeners) {
            if (auto* f = d.template Typed<A...>()) {
                (*f)(args...);
            } else {
                Delegate::Args packed{std::any(args)...};
                d.DynamicInvoke(packed);
            }
        }
    }
};

// Lives on the persistent scene object "MessengerHelper".
class MessengerHelper : public vanto::Behaviour {
  protected:
    void Awake() override;
    void OnLevelWasLoaded(int level) override;
};

}  // namespace zelua::lua
