/*
 * Maps C++ types to their way across the Lua stack, chosen at compile time through specialisations
 * of Conv. Is answers whether a value fits, Get reads it or throws ArgError, Push puts it on the
 * stack and Name gives the type text for listings. Containers, optionals and functions build on
 * the Conv of their parts, so nested types compose. Bound classes travel in userdata boxes: value
 * types are copied into the box, other objects are referred to by it, and ClassSlot links the C++
 * type to its registry entry.
 */
#pragma once
// Conversions between C++ values and the Lua stack. Included by binding code only (it pulls in the
// Lua headers); framework headers use LuaState.h, Event.h and plain std::function callbacks.
//
// Getters throw ArgError (never raise Lua errors), so that the thunks can leave every C++ frame
// before lua_error unwinds with longjmp.
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "vanto/core/Math.h"
#include "vanto/core/Object.h"
#include "vanto/script/Box.h"
#include "vanto/script/Event.h"
#include "vanto/script/FunctionRef.h"
#include "vanto/script/LuaState.h"
#include "vanto/script/Registry.h"

namespace vanto::script {

// Types copied in and out by value (each needs a `Registry` binding through `Bind::Value<T>`).
template <class T>
inline constexpr bool kValueType = false;
// An entry here turns on the by-value conversion for the type and takes it out of kObjectType. It
// compiles without a binding, but pushing a value before the type is bound ends in ThrowUnbound.
template <>
inline constexpr bool kValueType<vanto::Vector2> = true;
template <>
inline constexpr bool kValueType<vanto::Vector3> = true;
template <>
inline constexpr bool kValueType<vanto::Vector4> = true;
template <>
inline constexpr bool kValueType<vanto::Color> = true;
template <>
inline constexpr bool kValueType<vanto::Rect> = true;

// One pointer for each C++ type, null until that type is bound. Conversions read it directly, with
// no lookup in the registry's map.
template <class T>
struct ClassSlot {
    static inline const ClassInfo* info = nullptr;
};

using ByteArray = std::vector<uint8_t>;
using SharedBytes = std::shared_ptr<ByteArray>;

// A conversion failure at a Lua stack index; the message is the parenthesised part of "bad argument".
struct ArgError {
    // Stack position of the argument. Containers rethrow an element's error with their own index,
    // since the element's temporary slot means nothing to the caller.
    int index;
    std::string message;
};

namespace detail {

// A scene object or a component (owned by the engine), as opposed to an asset-like object.
template <class T>
bool IsSceneObject(T* o) {
    // Settled at compile time when T itself derives from Component or GameObject. For a wider T
    // the dynamic type decides, so a component seen through a base pointer is still recognised.
    if constexpr (std::is_base_of_v<vanto::Component, T> || std::is_base_of_v<vanto::GameObject, T>)
        return true;
    else
        return dynamic_cast<const vanto::Component*>(o) || dynamic_cast<const vanto::GameObject*>(o);
}
const ClassInfo* DynamicClass(const std::type_info& t);
std::string TypeNameAt(lua_State* L, int idx);
[[noreturn]] void ThrowExpected(lua_State* L, int idx, std::string_view expected);
[[noreturn]] void ThrowUnbound(const char* what);

// Error text handed from a thunk's inner function to the frame that raises it (RaiseStored does not
// return: it raises the Lua error).
void StoreError(std::string_view message);
int RaiseStored(lua_State* L);

// Points at the shared_ptr itself, so a getter can either copy the bytes or take a share in the
// same buffer.
SharedBytes* ToBytes(lua_State* L, int idx);
void PushBytes(lua_State* L, SharedBytes bytes);
TypeRef ToType(lua_State* L, int idx);  // a type object or a bound class table, or null
void PushType(lua_State* L, const TypeRef& t);

// The message handler of every protected call: adds the traceback to the message.
int MessageHandler(lua_State* L);
// lua_pcall with the handler at `handlerIdx`; on error restores the stack below the handler and throws.
void ProtectedCall(lua_State* L, int nargs, int nresults, int handlerIdx);

// The callable arrives untyped, so call must be the instance made for the same signature as the
// std::function behind fn.
void PushStdFunction(lua_State* L, std::shared_ptr<void> fn, lua_CFunction call);

}  // namespace detail

// Only declared, so using a type that has no specialisation is a compile error.
template <class T, class Enable = void>
struct Conv;

template <class T>
using Plain = std::remove_cvref_t<T>;

// Marks class types that have a conversion of their own. Without its entry such a type would count
// as a bound class in kObjectType, and a pointer to it would get the box conversion.
template <class T>
struct IsSpecialClass : std::false_type {};
template <class... A>
struct IsSpecialClass<std::tuple<A...>> : std::true_type {};
template <class T>
struct IsSpecialClass<std::optional<T>> : std::true_type {};
template <class T, class A>
struct IsSpecialClass<std::vector<T, A>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsSpecialClass<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsSpecialClass<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class S>
struct IsSpecialClass<std::function<S>> : std::true_type {};
template <class T>
struct IsSpecialClass<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsSpecialClass<vanto::Handle<T>> : std::true_type {};
template <class... A>
struct IsSpecialClass<vanto::Event<A...>> : std::true_type {};
template <>
struct IsSpecialClass<std::string> : std::true_type {};
template <>
struct IsSpecialClass<std::string_view> : std::true_type {};
template <>
struct IsSpecialClass<TypeRef> : std::true_type {};

// A class bound by reference (scene objects, managers, framework objects).
template <class T>
inline constexpr bool kObjectType = std::is_class_v<T> && !kValueType<T> && !IsSpecialClass<T>::value;

// Falls back to the compiler's name for a class that is not bound yet; the listings exchange it
// for the full name once the class is known.
template <class T>
std::string ClassName() {
    return ClassSlot<T>::info ? ClassSlot<T>::info->fullName : std::string(typeid(T).name());
}

// ---- scalars ----

template <>
struct Conv<bool> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        // There is no truthiness here: nil and 0 are refused, although lua_toboolean would turn
        // both into a bool.
        if (t != LUA_TBOOLEAN) detail::ThrowExpected(L, i, "boolean");
        return lua_toboolean(L, i);
    }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static std::string Name() { return "boolean"; }
};

template <class T>
struct Conv<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // A float with an exact integer value fits, so 3.0 passes and 3.5 does not. The type test
    // below is needed because lua_tointegerx would also convert the string "10".
    static bool Is(lua_State* L, int i) {
        if (lua_isinteger(L, i)) return InRange(lua_tointeger(L, i));
        if (lua_type(L, i) != LUA_TNUMBER) return false;
        int ok;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        return ok && InRange(v);
    }
    // Follows the same steps as Is but names the cause: a wrong type, a number that is no exact
    // integer, or one T cannot hold, such as 256 for uint8_t.
    static T Get(lua_State* L, int i) {
        lua_Integer v;
        if (lua_isinteger(L, i)) {
            v = lua_tointeger(L, i);
        } else {
            if (lua_type(L, i) != LUA_TNUMBER) detail::ThrowExpected(L, i, "integer");
            int ok;
            v = lua_tointegerx(L, i, &ok);
            if (!ok) throw ArgError{i, "number has no integer representation"};
        }
        if (!InRange(v)) throw ArgError{i, "integer out of range"};
        return static_cast<T>(v);
    }
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static std::string Name() { return "integer"; }
    static bool InRange(lua_Integer v) {
        // Lua sees the uint64_t value 2^64-1 as -1, and reading -1 back restores it. The limits of
        // narrower types fit in lua_Integer, so the comparison below is exact.
        if constexpr (sizeof(T) >= sizeof(lua_Integer)) {
            return true;  // 64-bit values cross as their bit pattern
        } else {
            return v >= static_cast<lua_Integer>(std::numeric_limits<T>::min()) &&
                   v <= static_cast<lua_Integer>(std::numeric_limits<T>::max());
        }
    }
};

template <class T>
struct Conv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        int ok;
        lua_Number v = lua_tonumberx(L, i, &ok);
        // lua_tonumberx also converts numeric strings, so the type is tested as well and "1.5" is
        // refused.
        if (!ok || lua_type(L, i) != LUA_TNUMBER) detail::ThrowExpected(L, i, "number");
        return static_cast<T>(v);
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string Name() { return "number"; }
};

// Enumerations cross as integers.
template <class T>
struct Conv<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    // Checks the range of the underlying integer type, not the declared enumerators, so a number
    // without an enumerator can pass.
    static bool Is(lua_State* L, int i) { return Conv<U>::Is(L, i); }
    static T Get(lua_State* L, int i) { return static_cast<T>(Conv<U>::Get(L, i)); }
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static std::string Name() { return ClassSlot<T>::info ? ClassSlot<T>::info->fullName : "integer"; }
};

template <>
struct Conv<std::string> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) {
        // The strict test also protects the stack: lua_tolstring turns a number into a string in
        // place, which would confuse lua_next when the value is a table key.
        if (lua_type(L, i) != LUA_TSTRING) detail::ThrowExpected(L, i, "string");
        size_t n;
        const char* s = lua_tolstring(L, i, &n);
        return std::string(s, n);
    }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name() { return "string"; }
};

// Valid while the argument stays on the stack, i.e. for the duration of the call.
template <>
struct Conv<std::string_view> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) detail::ThrowExpected(L, i, "string");
        size_t n;
        const char* s = lua_tolstring(L, i, &n);
        return {s, n};
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name() { return "string"; }
};

// For results only: there is no Get, so this type cannot be read as a parameter. A null pointer
// becomes nil.
template <>
struct Conv<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    static std::string Name() { return "string?"; }
};

// Null is nil.
template <class T>
struct Conv<std::optional<T>> {
    // lua_isnoneornil also covers a missing argument, which Get reads as an empty optional.
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Conv<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Conv<T>::Get(L, i);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Conv<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::string Name() {
        std::string n = Conv<T>::Name();  // a pointer's name already says it may be nil
        return n.ends_with('?') ? n : n + "?";
    }
};

// ---- byte arrays: a mutable userdata; parameters also take a Lua string ----

template <>
struct Conv<ByteArray> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || detail::ToBytes(L, i); }
    static ByteArray Get(lua_State* L, int i) {
        // Copies the buffer, so changes to the result do not reach the script's array; the
        // SharedBytes conversion is the one that shares it.
        if (auto* b = detail::ToBytes(L, i)) return **b;
        if (lua_type(L, i) != LUA_TSTRING) detail::ThrowExpected(L, i, "System.ByteArray");
        size_t n;
        auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, i, &n));
        return ByteArray(s, s + n);
    }
    static void Push(lua_State* L, ByteArray v) { detail::PushBytes(L, std::make_shared<ByteArray>(std::move(v))); }
    static std::string Name() { return "System.ByteArray"; }
};

// The same buffer as the script's byte array (identity and in-place changes are shared).
template <>
struct Conv<SharedBytes> {
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Conv<ByteArray>::Is(L, i); }
    static SharedBytes Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        if (auto* b = detail::ToBytes(L, i)) return *b;
        // Only a Lua string gets this far. Strings are immutable, so it receives a fresh buffer,
        // and writes to that are not seen by the script.
        return std::make_shared<ByteArray>(Conv<ByteArray>::Get(L, i));
    }
    static void Push(lua_State* L, const SharedBytes& v) {
        if (v)
            detail::PushBytes(L, v);
        else
            lua_pushnil(L);
    }
    static std::string Name() { return "System.ByteArray?"; }
};

// ---- sequences and tables ----

template <class T, class A>
struct Conv<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    // Looks at the table alone, so integer[] and string[] both fit any table; a wrong element
    // shows up only in Get.
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static std::vector<T, A> Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) detail::ThrowExpected(L, i, Name());
        // Makes a relative index absolute, since each pushed element would shift what -1 refers
        // to.
        i = lua_absindex(L, i);
        std::vector<T, A> out;
        // lua_rawlen runs no metamethods. In a table with holes the length may be any border, and
        // a nil inside that range is handed to the element's Get like any other value.
        lua_Unsigned n = lua_rawlen(L, i);
        out.reserve(n);
        for (lua_Unsigned k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, static_cast<lua_Integer>(k));
            try {
                out.push_back(Conv<T>::Get(L, -1));
            } catch (const ArgError& e) {
                // Drops the element first, so the stack is as it was found. A bad second element
                // reads "element 2: ...", and nested lists add one such prefix for each level.
                lua_pop(L, 1);
                throw ArgError{i, "element " + std::to_string(k) + ": " + e.message};
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<T, A>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer k = 0;
        for (const auto& e : v) {
            // The elements land at 1 to n. One that pushes nil, such as an empty optional, leaves
            // a hole.
            Conv<T>::Push(L, e);
            lua_rawseti(L, -2, ++k);
        }
    }
    static std::string Name() { return Conv<T>::Name() + "[]"; }
};

template <class M>
struct MapConv {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static M Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) detail::ThrowExpected(L, i, Name());
        i = lua_absindex(L, i);
        M out;
        lua_pushnil(L);
        // lua_next needs the previous key unchanged on the stack. Popping only the value keeps the
        // key in place, and the strict string conversion does not rewrite a number key.
        while (lua_next(L, i)) {
            try {
                out.emplace(Conv<K>::Get(L, -2), Conv<V>::Get(L, -1));
            } catch (const ArgError& e) {
                lua_pop(L, 2);
                throw ArgError{i, "entry: " + e.message};
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const M& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Conv<K>::Push(L, k);
            Conv<V>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
    static std::string Name() { return "table<" + Conv<K>::Name() + "," + Conv<V>::Name() + ">"; }
};
template <class K, class V, class C, class A>
struct Conv<std::map<K, V, C, A>> : MapConv<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Conv<std::unordered_map<K, V, H, E, A>> : MapConv<std::unordered_map<K, V, H, E, A>> {};

// ---- type objects ----

template <>
struct Conv<TypeRef> {
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || detail::ToType(L, i); }
    static TypeRef Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        auto t = detail::ToType(L, i);
        if (!t) detail::ThrowExpected(L, i, "type");
        return t;
    }
    static void Push(lua_State* L, const TypeRef& t) { detail::PushType(L, t); }
    static std::string Name() { return "System.Type"; }
};

// ---- bound objects ----

namespace detail {
// Pushes a box for p, or nil for null. Engine objects get a weak reference and ignore keep,
// objects that come with keep share its ownership, and the rest are stored as raw pointers, whose
// owner must keep them alive while scripts may use them.
template <class T>
void PushObject(lua_State* L, T* p, std::shared_ptr<void> keep) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    const ClassInfo* cls = ClassSlot<T>::info;
    void* ptr = const_cast<std::remove_cv_t<T>*>(p);
    if constexpr (std::is_polymorphic_v<T>) {
        // An object seen through a base pointer is pushed as its real class if DynamicClass finds
        // one. dynamic_cast to void* then gives the start of the complete object, which can differ
        // from p under multiple inheritance and is the address that belongs to the other class.
        if (typeid(*p) != typeid(T))
            if (const ClassInfo* dyn = DynamicClass(typeid(*p))) {
                cls = dyn;
                ptr = dynamic_cast<void*>(const_cast<std::remove_cv_t<T>*>(p));
            }
    }
    if (!cls) ThrowUnbound(typeid(T).name());
    if constexpr (std::is_base_of_v<vanto::Object, T>) {
        auto* o = const_cast<std::remove_cv_t<T>*>(p);
        auto* b = static_cast<EngineBox*>(NewBox(L, cls, kEngine, sizeof(EngineBox)));
        new (&b->weak) std::weak_ptr<vanto::Object>(o->weak_from_this());
        new (&b->hold) std::shared_ptr<vanto::Object>();
        // Objects outside the scene get a strong reference as well and live at least as long as
        // the box holds it. For scene objects hold stays empty, so a script's reference does not
        // keep them alive.
        if (!IsSceneObject(o)) b->hold = b->weak.lock();
        b->eobj = o;
        b->ptr = ptr;
    } else if (keep) {
        auto* b = static_cast<SharedBox*>(NewBox(L, cls, kShared, sizeof(SharedBox)));
        new (&b->keep) std::shared_ptr<void>(std::move(keep));
        b->ptr = ptr;
    } else {
        NewBox(L, cls, kRaw, sizeof(Box))->ptr = ptr;
    }
}

// The object at `i` as a T*: null for nil and destroyed engine objects.
template <class T>
T* GetObject(lua_State* L, int i, bool* wasNil = nullptr) {
    // Both nil and a destroyed object return null; wasNil tells them apart. It is written only
    // here, so the caller has to set it to false beforehand.
    if (lua_isnoneornil(L, i)) {
        if (wasNil) *wasNil = true;
        return nullptr;
    }
    Box* b = ToBox(L, i);
    const ClassInfo* want = ClassSlot<std::remove_cv_t<T>>::info;
    if (!b || !want) ThrowExpected(L, i, ClassName<std::remove_cv_t<T>>());
    void* live = Live(b);
    if (!live) return nullptr;
    // The box may hold a derived class, so the address is converted to the wanted one; null means
    // the class does not fit.
    void* p = Upcast(b->cls, live, want);
    if (!p) ThrowExpected(L, i, ClassName<std::remove_cv_t<T>>());
    return static_cast<T*>(p);
}
template <class T>
bool IsObject(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return true;
    Box* b = ToBox(L, i);
    const ClassInfo* want = ClassSlot<std::remove_cv_t<T>>::info;
    if (!b || !want) return false;
    // Compares classes only and does not ask whether the object is alive, so a destroyed object
    // still matches here and reads as null in GetObject.
    for (const ClassInfo* c = b->cls; c; c = c->Base())
        if (c == want) return true;
    return false;
}
}  // namespace detail

template <class T>
struct Conv<T*, std::enable_if_t<kObjectType<std::remove_cv_t<T>>>> {
    static bool Is(lua_State* L, int i) { return detail::IsObject<T>(L, i); }
    static T* Get(lua_State* L, int i) { return detail::GetObject<T>(L, i); }
    static void Push(lua_State* L, T* p) { detail::PushObject<T>(L, p, nullptr); }
    static std::string Name() { return ClassName<std::remove_cv_t<T>>() + "?"; }
};

template <class T>
struct Conv<vanto::Handle<T>> {
    static bool Is(lua_State* L, int i) { return detail::IsObject<T>(L, i); }
    static vanto::Handle<T> Get(lua_State* L, int i) { return vanto::Handle<T>(detail::GetObject<T>(L, i)); }
    static void Push(lua_State* L, const vanto::Handle<T>& h) { detail::PushObject<T>(L, h.get(), nullptr); }
    static std::string Name() { return ClassName<T>() + "?"; }
};

// Plain objects shared between C++ and scripts; the userdata keeps them alive.
template <class T>
struct Conv<std::shared_ptr<T>, std::enable_if_t<kObjectType<std::remove_cv_t<T>>>> {
    static bool Is(lua_State* L, int i) { return detail::IsObject<T>(L, i); }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = detail::GetObject<T>(L, i);
        if (!p) return nullptr;
        auto* b = detail::ToBox(L, i);
        // The aliasing constructor shares ownership of the whole object while pointing at p, which
        // may be a base part with another address.
        if (b->kind == detail::kShared) return std::shared_ptr<T>(static_cast<detail::SharedBox*>(b)->keep, p);
        if (b->kind == detail::kEngine)
            if (auto s = static_cast<detail::EngineBox*>(b)->weak.lock()) return std::shared_ptr<T>(s, p);
        // Raw boxes end here, as they record no owner to share with; a new shared_ptr made from
        // the bare pointer would give the object a second, unrelated owner.
        throw ArgError{i, ClassName<std::remove_cv_t<T>>() + " is not shared"};
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& p) { detail::PushObject<T>(L, p.get(), p); }
    static std::string Name() { return ClassName<std::remove_cv_t<T>>() + "?"; }
};

// Value types: a copy lives in the userdata.
template <class T>
struct Conv<T, std::enable_if_t<kValueType<T>>> {
    static bool Is(lua_State* L, int i) {
        auto* b = detail::ToBox(L, i);
        // An exact match with no walk through base classes, because the storage holds precisely a
        // T.
        return b && b->cls == ClassSlot<T>::info;
    }
    // Returns a reference into the userdata, so it is good only while something, such as the
    // argument on the stack, keeps that userdata.
    static const T& Get(lua_State* L, int i) {
        auto* b = detail::ToBox(L, i);
        if (!b || b->cls != ClassSlot<T>::info) detail::ThrowExpected(L, i, ClassName<T>());
        return *static_cast<const T*>(b->ptr);
    }
    static void Push(lua_State* L, const T& v) {
        if (!ClassSlot<T>::info) detail::ThrowUnbound(typeid(T).name());
        // Box, padding and value share one userdata. The spare alignof(T) bytes let std::align
        // move the start and still fit: a 12-byte type with alignment 4 gets 16 bytes after the
        // Box, of which at most 3 are skipped.
        auto* b = detail::NewBox(L, ClassSlot<T>::info, detail::kValue, sizeof(detail::Box) + alignof(T) + sizeof(T));
        void* storage = reinterpret_cast<char*>(b) + sizeof(detail::Box);
        size_t space = alignof(T) + sizeof(T);
        storage = std::align(alignof(T), sizeof(T), storage, space);
        b->ptr = new (storage) T(v);
    }
    static std::string Name() { return ClassName<T>(); }
};

// ---- functions ----

template <class R, class... A>
struct LuaCallable;

template <class R, class... A>
struct Conv<std::function<R(A...)>> {
    // Only real functions fit; a table with a __call metamethod is refused. Nil becomes an empty
    // std::function.
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
    static std::function<R(A...)> Get(lua_State* L, int i);
    static void Push(lua_State* L, const std::function<R(A...)>& f);
    static std::string Name();
};

// Pushes one Lua value after another in tuple order, the first one lowest. Nothing reports how
// many there are, so the caller has to know the count.
template <class... T>
struct Conv<std::tuple<T...>> {
    static void Push(lua_State* L, const std::tuple<T...>& t) {
        std::apply([L](const auto&... v) { (Conv<Plain<decltype(v)>>::Push(L, v), ...); }, t);
    }
};

namespace detail {
template <class R, class... A>
int CallStdFunction(lua_State* L);
}

template <class R, class... A>
std::function<R(A...)> Conv<std::function<R(A...)>>::Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (lua_type(L, i) != LUA_TFUNCTION) detail::ThrowExpected(L, i, "function");
    // Copies of the std::function share this one FunctionRef, and with it one reference to the Lua
    // function.
    return LuaCallable<R, A...>{std::make_shared<detail::FunctionRef>(L, i)};
}

template <class R, class... A>
void Conv<std::function<R(A...)>>::Push(lua_State* L, const std::function<R(A...)>& f) {
    // A function that came from this machine with the same signature goes back as the original Lua
    // function, so scripts can compare it with their own. The life test is needed because ref is
    // an index into one machine's registry and means nothing in another. Other callables are
    // copied into a wrapper.
    if (!f) {
        lua_pushnil(L);
    } else if (auto* c = f.template target<LuaCallable<R, A...>>();
               c && c->ref->life == LuaState::From(L)->life()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, c->ref->ref);
    } else {
        detail::PushStdFunction(L, std::make_shared<std::function<R(A...)>>(f), &detail::CallStdFunction<R, A...>);
    }
}

template <class R, class... A>
std::string Conv<std::function<R(A...)>>::Name() {
    std::string s = "fun(";
    int k = 0;
    // Names come from the position, and the comma starts with the second parameter. An integer and
    // a string with a bool result read "fun(a1:integer, a2:string):boolean".
    auto one = [&](std::string type) {
        ++k;
        s += (k > 1 ? ", a" : "a") + std::to_string(k) + ":" + type;
    };
    (one(Conv<Plain<A>>::Name()), ...);
    (void)one;
    s += ")";
    if constexpr (!std::is_void_v<R>) s += ":" + Conv<Plain<R>>::Name();
    return s;
}

// Pushes a value with the conversion of its type.
template <class T>
void Push(lua_State* L, T&& v) {
    // Forwarding lets a temporary byte array be moved into its userdata instead of copied.
    Conv<Plain<T>>::Push(L, std::forward<T>(v));
}

}  // namespace vanto::script

// Last: it needs the conversions above.
#include "vanto/script/LuaCallable.h"
