#pragma once
// A process-wide relay of named events. Listeners are callbacks of the `Callback` family (no argument,
// or one to three typed arguments); every listener of one event name has exactly the same callback type.
// Main thread only.
#include <any>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelua/lua/Callback.h"
#include "zelua/lua/Delegate.h"

namespace zelua::lua {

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

}  // namespace zelua::lua
