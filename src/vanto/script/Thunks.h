#pragma once
// The machinery behind the binding API: how a bound function's parameters and results cross the Lua
// stack, its signature for the annotations, and the thunk that calls it. Used by ClassBuilder.
#include <initializer_list>
#include <stdexcept>

#include "vanto/script/Stack.h"

namespace vanto::script {

// First parameter of a binding lambda that takes the object it is called on (`obj:Fn()`).
template <class C>
struct Self {
    C* p;
    Self(C* q) : p(q) {}
    C* operator->() const { return p; }
    C& operator*() const { return *p; }
};

namespace detail {

void StoreArgError(const Overload& ov, int index, const std::string& message);

template <class T>
inline constexpr bool kOmittable = false;
template <class T>
inline constexpr bool kOmittable<std::optional<T>> = true;

// How one C++ parameter is read from its Lua argument, passed on, and (out/ref) returned.
template <class P, class = void>
struct Param {
    using D = Plain<P>;
    static_assert(!kObjectType<D> || std::is_reference_v<P>, "bound objects go by pointer or reference");
    static constexpr bool byRef = false, omittable = kOmittable<D>;
    using Store = D;
    static Store Get(lua_State* L, int i) { return Conv<D>::Get(L, i); }
    static bool Is(lua_State* L, int i) { return Conv<D>::Is(L, i); }
    static P Pass(Store& s) {
        if constexpr (std::is_rvalue_reference_v<P> || !std::is_reference_v<P>)
            return std::move(s);
        else
            return s;
    }
    static int PushBack(lua_State*, Store&, int) { return 0; }
    static std::string Name() { return Conv<D>::Name(); }
};

// Out and ref parameters: the argument, when given, is the initial value; the final value is returned
// after the result.
template <class P>
struct Param<P, std::enable_if_t<std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                 !kObjectType<Plain<P>> && !std::is_same_v<Plain<P>, ByteArray>>> {
    using D = Plain<P>;
    static constexpr bool byRef = true, omittable = true;
    using Store = D;
    static Store Get(lua_State* L, int i) { return lua_isnoneornil(L, i) ? D{} : D(Conv<D>::Get(L, i)); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Conv<D>::Is(L, i); }
    static D& Pass(Store& s) { return s; }
    static int PushBack(lua_State* L, Store& s, int) {
        Conv<D>::Push(L, s);
        return 1;
    }
    static std::string Name() { return Conv<D>::Name(); }
};

// Bound objects by reference: nil or a destroyed object is a bad argument.
template <class P>
struct Param<P, std::enable_if_t<std::is_reference_v<P> && kObjectType<Plain<P>>>> {
    using D = Plain<P>;
    static constexpr bool byRef = false, omittable = false;
    using Store = D*;
    static Store Get(lua_State* L, int i) {
        bool wasNil = false;
        D* p = GetObject<D>(L, i, &wasNil);
        if (!p) throw ArgError{i, ClassName<D>() + (wasNil ? " expected, got nil" : " is destroyed")};
        return p;
    }
    static bool Is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && IsObject<D>(L, i); }
    static P Pass(Store& s) { return static_cast<P>(*s); }
    static int PushBack(lua_State*, Store&, int) { return 0; }
    static std::string Name() { return ClassName<D>(); }
};

template <class C>
struct Param<Self<C>> {
    static constexpr bool byRef = false, omittable = false;
    using Store = C*;
    static Store Get(lua_State* L, int i) {
        Box* b = ToBox(L, i);
        const ClassInfo* want = ClassSlot<std::remove_cv_t<C>>::info;
        void* p = b ? (b->cls == want ? b->ptr : Upcast(b->cls, b->ptr, want)) : nullptr;
        if (!p) throw ArgError{0, ClassName<std::remove_cv_t<C>>() + " expected, got " + TypeNameAt(L, i)};
        if (b->kind == kEngine && !Live(b)) throw ArgError{0, ClassName<std::remove_cv_t<C>>() + " is destroyed"};
        return static_cast<C*>(p);
    }
    static bool Is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && IsObject<C>(L, i); }
    static C* Pass(Store& s) { return s; }
    static int PushBack(lua_State*, Store&, int) { return 0; }
    static std::string Name() { return ClassName<std::remove_cv_t<C>>(); }
};

// Byte arrays in place: a byte-array argument is changed where it is and returned; a string is copied.
template <class P>
    requires std::is_same_v<Plain<P>, ByteArray> && std::is_reference_v<P>
struct Param<P> {
    static constexpr bool mutableRef = !std::is_const_v<std::remove_reference_t<P>>;
    static constexpr bool byRef = mutableRef, omittable = false;
    struct Store {
        ByteArray* shared = nullptr;
        ByteArray own;
        int index = 0;
    };
    static Store Get(lua_State* L, int i) {
        if (auto* b = ToBytes(L, i)) return {b->get(), {}, i};
        return {nullptr, Conv<ByteArray>::Get(L, i), i};
    }
    static bool Is(lua_State* L, int i) { return Conv<ByteArray>::Is(L, i); }
    static P Pass(Store& s) { return s.shared ? *s.shared : s.own; }
    static int PushBack(lua_State* L, Store& s, int) {
        if constexpr (!mutableRef) {
            return 0;
        } else {
            if (s.shared)
                lua_pushvalue(L, s.index);
            else
                PushBytes(L, std::make_shared<ByteArray>(std::move(s.own)));
            return 1;
        }
    }
    static std::string Name() { return "System.ByteArray"; }
};

template <class T>
struct IsSelf : std::false_type {};
template <class C>
struct IsSelf<Self<C>> : std::true_type {};

template <class R, class V>
int PushResult(lua_State* L, V&& v) {
    if constexpr (std::is_lvalue_reference_v<R> && kObjectType<Plain<R>>) {
        Conv<Plain<R>*>::Push(L, &v);
        return 1;
    } else if constexpr (requires { std::tuple_size<Plain<R>>::value; }) {
        Conv<Plain<R>>::Push(L, v);
        return static_cast<int>(std::tuple_size_v<Plain<R>>);
    } else {
        Conv<Plain<R>>::Push(L, std::forward<V>(v));
        return 1;
    }
}
template <class R>
std::string ResultName() {
    if constexpr (std::is_lvalue_reference_v<R> && kObjectType<Plain<R>>)
        return ClassName<Plain<R>>();
    else
        return Conv<Plain<R>>::Name();
}

// The parameters and result of a callable, with member functions taking Self<C> first.
template <class F>
struct Sig : Sig<decltype(&F::operator())> {};
template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...)> {
    using Result = R;
    using Params = std::tuple<Self<C>, A...>;
};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const> {
    using Result = R;
    using Params = std::tuple<Self<const C>, A...>;
};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...) const> {};
template <class T>
struct StripSelf;
template <class C, class... A>
struct StripSelf<std::tuple<Self<C>, A...>> {
    using type = std::tuple<A...>;
};

template <class F, class R, class Params>
struct Thunk;
template <class F, class R, class... P>
struct Thunk<F, R, std::tuple<P...>> {
    template <size_t... I>
    static int Call(lua_State* L, const F& f, std::index_sequence<I...>) {
        std::tuple<typename Param<P>::Store...> st{Param<P>::Get(L, static_cast<int>(I) + 1)...};
        int n = 0;
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, Param<P>::Pass(std::get<I>(st))...);
        } else {
            decltype(auto) r = std::invoke(f, Param<P>::Pass(std::get<I>(st))...);
            n = PushResult<R>(L, std::forward<decltype(r)>(r));
        }
        ((n += Param<P>::PushBack(L, std::get<I>(st), static_cast<int>(I) + 1)), ...);
        return n;
    }
    static int Invoke(lua_State* L, const Overload& ov) {
        try {
            return Call(L, *static_cast<const F*>(ov.fn.get()), std::index_sequence_for<P...>{});
        } catch (const ArgError& e) {
            StoreArgError(ov, e.index, e.message);
        } catch (const std::exception& e) {
            StoreError(e.what());
        } catch (...) {
            StoreError("unknown C++ exception");
        }
        return -1;
    }
    static constexpr int kMax = sizeof...(P);
    static constexpr int MinArgs() {
        int min = 0, k = 0;
        ((++k, min = (Param<P>::byRef || Param<P>::omittable) ? min : k), ...);
        return min;
    }
    template <size_t... I>
    static bool MatchAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int n, std::index_sequence<I...>) {
        return (... && (static_cast<int>(I) + 1 > n || Param<P>::Is(L, static_cast<int>(I) + 1)));
    }
    static bool Match(lua_State* L) {
        int n = lua_gettop(L);
        return n >= MinArgs() && n <= kMax && MatchAll(L, n, std::index_sequence_for<P...>{});
    }
    static Signature Describe(std::initializer_list<const char*> names) {
        Signature s;
        auto it = names.begin();
        auto add = [&]<class Q>(std::type_identity<Q>) {
            const char* name = "";
            if (!IsSelf<Q>::value && it != names.end()) name = *it++;
            s.params.push_back(ParamInfo{name, Param<Q>::Name(), Param<Q>::byRef});
        };
        (add(std::type_identity<P>{}), ...);
        (void)add;
        if constexpr (!std::is_void_v<R>) s.returns.push_back(ResultName<R>());
        for (auto& p : s.params)
            if (p.byRef) s.returns.push_back(p.type);
        return s;
    }
};

template <class F, class R, class Params>
std::unique_ptr<Overload> MakeOverload(F f, const std::string* fullName, bool method,
                                       std::initializer_list<const char*> names) {
    using T = Thunk<F, R, Params>;
    auto ov = std::make_unique<Overload>();
    ov->invoke = &T::Invoke;
    ov->match = &T::Match;
    ov->minArgs = T::MinArgs();
    ov->maxArgs = T::kMax;
    ov->method = method;
    ov->fn = std::make_shared<F>(std::move(f));
    ov->fullName = fullName;
    ov->sig = T::Describe(names);
    if (method && !ov->sig.params.empty()) ov->sig.params.erase(ov->sig.params.begin());
    return ov;
}

// Member function pointers take Self<C> first; lambdas list their parameters (Self<C> first for
// instance members).
template <class F>
auto MakeCallable(F f, const std::string* name, bool method, std::initializer_list<const char*> names) {
    if constexpr (std::is_class_v<F>) {
        using S = Sig<decltype(&F::operator())>;
        using Params = typename StripSelf<typename S::Params>::type;  // drop the lambda's own class
        return MakeOverload<F, typename S::Result, Params>(std::move(f), name, method, names);
    } else {
        using S = Sig<F>;
        return MakeOverload<F, typename S::Result, typename S::Params>(std::move(f), name, method, names);
    }
}
template <class F>
auto MakeMethod(F f, const std::string* name, std::initializer_list<const char*> names) {
    return MakeCallable(std::move(f), name, true, names);
}
template <class F>
auto MakeStatic(F f, const std::string* name, std::initializer_list<const char*> names) {
    return MakeCallable(std::move(f), name, false, names);
}

// Events: the getter pushes a proxy with Add(fn) and Remove(fn).
struct EventOps {
    int (*add)(lua_State* L, void* event);
    int (*remove)(lua_State* L, void* event);
};
void PushEventProxy(lua_State* L, const EventOps* ops, void* event, int ownerIndex);
// What an event getter returns; pushed as the proxy (which keeps the owner at `owner` alive).
struct EventRef {
    void* event;
    const EventOps* ops;
    int owner;  // Lua index of the owning object, 0 for static events
};

template <class... A>
struct EventOpsFor {
    static typename vanto::Event<A...>::Key KeyOf(lua_State* L, int i) {
        return {lua_topointer(L, i), LuaState::From(L)->life().get()};
    }
    static int Add(lua_State* L, void* e) {
        if (lua_type(L, 2) != LUA_TFUNCTION) ThrowExpected(L, 2, "function");
        auto key = KeyOf(L, 2);
        static_cast<vanto::Event<A...>*>(e)->Add(Conv<std::function<void(A...)>>::Get(L, 2), key);
        return 0;
    }
    static int Remove(lua_State* L, void* e) {
        if (lua_type(L, 2) != LUA_TFUNCTION) ThrowExpected(L, 2, "function");
        lua_pushboolean(L, static_cast<vanto::Event<A...>*>(e)->RemoveKey(KeyOf(L, 2)));
        return 1;
    }
    static inline const EventOps ops{&Add, &Remove};
};

template <class E>
struct EventOf;
template <class... A>
struct EventOf<vanto::Event<A...>> {
    using Ops = EventOpsFor<A...>;
    static std::string Name() {
        return "Event<" + Conv<std::function<void(A...)>>::Name() + ">";
    }
};

template <class R, class... A>
int CallStdFunctionInner(lua_State* L) {
    try {
        auto* f = static_cast<std::shared_ptr<void>*>(lua_touserdata(L, lua_upvalueindex(1)));
        auto& fn = *static_cast<std::function<R(A...)>*>(f->get());
        return Thunk<std::function<R(A...)>, R, std::tuple<A...>>::Call(L, fn, std::index_sequence_for<A...>{});
    } catch (const ArgError& e) {
        StoreError("bad argument #" + std::to_string(e.index) + " (" + e.message + ")");
    } catch (const std::exception& e) {
        StoreError(e.what());
    } catch (...) {
        StoreError("unknown C++ exception");
    }
    return -1;
}
template <class R, class... A>
int CallStdFunction(lua_State* L) {
    int n = CallStdFunctionInner<R, A...>(L);
    if (n < 0) RaiseStored(L);
    return n;
}

}  // namespace detail

template <>
struct IsSpecialClass<detail::EventRef> : std::true_type {};
template <>
struct Conv<detail::EventRef> {
    static void Push(lua_State* L, const detail::EventRef& e) { detail::PushEventProxy(L, e.ops, e.event, e.owner); }
    static std::string Name() { return "Event"; }
};

}  // namespace vanto::script
