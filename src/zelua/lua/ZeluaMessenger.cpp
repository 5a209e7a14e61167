#include "zelua/lua/ZeluaMessenger.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "vanto/base/Text.h"
#include "zelua/log/Logger.h"
#include "zelua/lua/MessageName.h"
#include "zelua/lua/ScriptFunction.h"
#include "zelua/lua/ScriptValue.h"

using zelua::log::Logger;

namespace zelua::lua {

using vanto::script::detail::FunctionRef;

namespace {

// The standard conversions.

struct Source {
    // Tells which of the fields below holds the value; the others keep their defaults.
    enum Kind { Bool, Int, UInt, Real, Text } kind;
    bool b = false;
    int64_t i = 0;
    // Kept apart from i because values above the int64_t maximum do not fit there.
    uint64_t u = 0;
    double d = 0;
    // Remembers that d was widened from a float. 0.1f held as a double is about 0.100000001, so
    // Convert narrows it again before making text.
    bool isFloat = false;
    std::string s;
};

// Reduces the accepted C++ types to five kinds, so that the conversions below handle kinds rather
// than pairs of types. The smaller integers and uint32_t all fit in i. Null, engine objects and
// script references are refused with an exception, which CastType catches.
Source Read(const std::any& v) {
    if (!v.has_value()) throw std::invalid_argument("Null object cannot be converted to a value type.");
    Source src{Source::Int};
    if (auto* p = std::any_cast<bool>(&v))
        src = {Source::Bool, *p};
    else if (auto* p = std::any_cast<uint8_t>(&v))
        src.i = *p;
    else if (auto* p = std::any_cast<int16_t>(&v))
        src.i = *p;
    else if (auto* p = std::any_cast<int32_t>(&v))
        src.i = *p;
    else if (auto* p = std::any_cast<uint32_t>(&v))
        src.i = *p;
    else if (auto* p = std::any_cast<int64_t>(&v))
        src.i = *p;
    else if (auto* p = std::any_cast<uint64_t>(&v))
        src = {Source::UInt, false, 0, *p};
    else if (auto* p = std::any_cast<float>(&v))
        src = {Source::Real, false, 0, 0, *p, true};
    else if (auto* p = std::any_cast<double>(&v))
        src = {Source::Real, false, 0, 0, *p};
    else if (auto* p = std::any_cast<std::string>(&v))
        src = {Source::Text, false, 0, 0, 0, false, *p};
    else
        throw std::invalid_argument("Object must implement IConvertible.");
    return src;
}

[[noreturn]] void Overflow(const char* what) {
    throw std::overflow_error(std::string("Value was either too large or too small for ") + what + ".");
}
[[noreturn]] void BadFormat() {
    throw std::invalid_argument("Input string was not in a correct format.");
}

template <class T>
std::any ToInteger(const Source& s, const char* what) {
    using L = std::numeric_limits<T>;
    // Shared by integer and text sources, which both arrive as int64_t.
    auto fromSigned = [&](int64_t v) -> std::any {
        if constexpr (std::is_signed_v<T>) {
            // Both limits of a signed target fit in int64_t, so the comparison loses nothing:
            // 40000 is refused for an Int16, whose maximum is 32767.
            if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) Overflow(what);
        } else {
            // The sign is tested before the cast. Otherwise -1 would turn into the largest
            // uint64_t and pass as a valid UInt64.
            if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())) Overflow(what);
        }
        return static_cast<T>(v);
    };
    switch (s.kind) {
        case Source::Bool:
            return static_cast<T>(s.b ? 1 : 0);
        case Source::Int:
            return fromSigned(s.i);
        case Source::UInt:
            // A source of this kind has no sign, so the upper limit is enough.
            if (s.u > static_cast<uint64_t>(L::max())) Overflow(what);
            return static_cast<T>(s.u);
        case Source::Real: {
            // Rounding comes before the range test, so the rounded value is what must fit. For a
            // byte, 254.5 becomes 254, while 255.5 becomes 256 and is refused.
            double r = std::nearbyint(s.d);  // half to even, as the runtime rounds
            // The upper bound is the first power of two above the maximum, tested with >=: 256 for
            // a byte, 2^63 for an Int64. Such powers are exact in a double, whereas the Int64
            // maximum would itself round up to 2^63 and let that value through. NaN needs its own
            // test because it compares false with both bounds.
            if (std::isnan(r) || r < static_cast<double>(L::min()) || r >= std::ldexp(1.0, L::digits))
                Overflow(what);
            if constexpr (std::is_signed_v<T>)
                return static_cast<T>(static_cast<int64_t>(r));
            else
                return static_cast<T>(static_cast<uint64_t>(r));
        }
        case Source::Text: {
            auto v = vanto::text::ParseInt64(s.s);
            if (!v) BadFormat();
            return fromSigned(*v);
        }
    }
    // The cases above return or throw for each kind, so this only closes the function, which must
    // not end without a value.
    BadFormat();
}

// Unlike ToInteger this makes no range check, and large integers may lose their last digits:
// 9007199254740993 becomes 9007199254740992 as a double.
template <class T>
std::any ToReal(const Source& s) {
    switch (s.kind) {
        case Source::Bool:
            return static_cast<T>(s.b ? 1 : 0);
        case Source::Int:
            return static_cast<T>(s.i);
        case Source::UInt:
            return static_cast<T>(s.u);
        case Source::Real:
            return static_cast<T>(s.d);
        case Source::Text: {
            auto v = vanto::text::ParseDouble(s.s);
            if (!v) BadFormat();
            return static_cast<T>(*v);
        }
    }
    BadFormat();
}

std::any Convert(const std::string& code, const std::any& v) {
    if (code == "System.String") {
        // A null stays null for a string target. This has to come before Read, which throws on
        // null as the other targets require.
        if (!v.has_value()) return {};
        Source s = Read(v);
        switch (s.kind) {
            case Source::Bool:
                return vanto::text::ToText(s.b);
            case Source::Int:
                return vanto::text::ToText(s.i);
            case Source::UInt:
                return vanto::text::ToText(s.u);
            case Source::Real:
                // A float is turned into text as a float, so digits that come from widening it do
                // not appear.
                return s.isFloat ? vanto::text::ToText(static_cast<float>(s.d)) : vanto::text::ToText(s.d);
            case Source::Text:
                return s.s;
        }
    }
    Source s = Read(v);
    // Numbers are true when they are not zero. Text is trimmed and compared without regard to
    // case, so " True " is accepted while "1" is refused.
    if (code == "System.Boolean") {
        switch (s.kind) {
            case Source::Bool:
                return s.b;
            case Source::Int:
                return s.i != 0;
            case Source::UInt:
                return s.u != 0;
            case Source::Real:
                return s.d != 0;
            case Source::Text: {
                std::string t = vanto::text::ToLowerAscii(vanto::text::Trim(s.s));
                if (t == "true") return true;
                if (t == "false") return false;
                throw std::invalid_argument("String '" + s.s + "' was not recognized as a valid Boolean.");
            }
        }
    }
    if (code == "System.Byte") return ToInteger<uint8_t>(s, "an unsigned byte");
    if (code == "System.Int16") return ToInteger<int16_t>(s, "an Int16");
    if (code == "System.Int32") return ToInteger<int32_t>(s, "an Int32");
    if (code == "System.UInt32") return ToInteger<uint32_t>(s, "a UInt32");
    if (code == "System.Int64") return ToInteger<int64_t>(s, "an Int64");
    if (code == "System.UInt64") return ToInteger<uint64_t>(s, "a UInt64");
    if (code == "System.Single") return ToReal<float>(s);
    if (code == "System.Double") return ToReal<double>(s);
    // A primitive without a case above keeps its value unchanged, once Read has accepted it.
    return v;
}

// The type code a conversion targets: a primitive's name, enumerations as their 32-bit values, "" for
// every other type (left unconverted).
std::string TypeCode(const zelua::lua::TypeRef& t) {
    using K = vanto::script::TypeDesc::Kind;
    // Tested before the primitive check, which would otherwise return "" for an enumeration and
    // leave its value unconverted.
    if (t->kind == K::Enum || (t->cls && t->cls->isEnum)) return "System.Int32";
    if (t->kind != K::Primitive || t->name == "System.Object") return "";
    return t->name;
}

// Numbers the arguments from 1. For the integer 5 and the string "a" the result is "arg1 = 5,
// typeof(arg1) = System.Int64, arg2 = a, typeof(arg2) = System.String".
std::string DescribeArgs(const std::vector<std::any>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string n = std::to_string(i + 1);
        out += (i ? ", " : "") + vanto::text::Fmt("arg{0} = {1}, typeof(arg{0}) = {2}", n,
                                                  detail::AnyText(args[i]), detail::AnyTypeName(args[i]));
    }
    return out;
}

}  // namespace

// Standard exceptions from a conversion do not leave this method: they are logged, and the caller
// gets its original value back. The same happens without an error for a missing type and for types
// that TypeCode leaves unconverted.
std::any ZeluaMessenger::CastType(const TypeRef& type, const std::any& valueObj) {
    if (!type) return valueObj;
    std::string code = TypeCode(type);
    if (code.empty()) return valueObj;
    try {
        return Convert(code, valueObj);
    } catch (const std::exception& e) {
        Logger::LogError("{0} : {1}", std::string(e.what()),
                         vanto::text::Fmt("Unknow cast type : {0}, valueObj type : {1}", type->name,
                                          detail::AnyTypeName(valueObj)));
        return valueObj;
    }
}

void ZeluaMessenger::Broadcast(const std::string& eventType, std::vector<std::any> args) {
    Messenger::Entry* e = Messenger::Find(eventType);
    // An event with no entry is ignored, unlike an entry whose listener list is empty, which
    // raises an error below.
    if (!e) return;
    // The log shows the arguments as the caller passed them, while args is overwritten by the
    // conversions.
    std::vector<std::any> original = args;
    try {
        const auto& types = e->type ? e->type->args : std::vector<TypeRef>{};
        // With more arguments than parameters the loop would read past the types, so conversion is
        // skipped. With fewer, those present are converted and the wrong count is left for the
        // listeners to refuse. An empty cast result does not replace the argument.
        if (types.size() >= args.size())
            for (size_t i = 0; i < args.size(); ++i)
                if (std::any cast = CastType(types[i], args[i]); cast.has_value()) args[i] = std::move(cast);
        if (e->listeners.empty()) throw std::invalid_argument("the event has no listeners");
        // A listener may add or remove listeners while it runs. Going through a copy keeps the
        // loop valid, and such changes take effect from the next broadcast.
        std::vector<Delegate> listeners = e->listeners;
        // Listeners run in list order, and an exception from one ends the loop, so those after it
        // are not called.
        for (const Delegate& d : listeners) d.DynamicInvoke(args);
    } catch (const std::exception& ex) {
        Logger::LogError("{0}:{1}", std::string(ex.what()), DescribeArgs(original));
        // Standard exceptions from the block above all become this one type with this one text.
        // The actual cause is found only in the log line before it.
        throw Messenger::BroadcastException(vanto::text::Fmt(
            "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.",
            eventType));
    }
}

// An event without a registered type is logged and gives no delegate, whereas a registered type
// that is not a callback, or a missing function, throws.
std::optional<Delegate> ZeluaMessenger::CreateDelegate(const std::string& eventType,
                                                       std::shared_ptr<FunctionRef> func) {
    auto it = MessageNameTypeMap.find(eventType);
    if (it == MessageNameTypeMap.end()) {
        Logger::LogError("You should register eventType : {0} first!", eventType);
        return std::nullopt;
    }
    TypeRef type = it->second;
    if (!type || type->kind != vanto::script::TypeDesc::Kind::Callback)
        throw std::invalid_argument("a script listener needs a callback type, not " +
                                    (type ? type->name : std::string("nil")));
    if (!func) throw std::invalid_argument("function expected, got nil");
    size_t arity = type->args.size();
    // The closure shares ownership of the function reference, so the script function stays
    // referenced for as long as a copy of the delegate exists.
    auto call = [func, arity](Delegate::Args& args) {
        // Checked before the stack is touched, since exactly `arity` values are announced to
        // ProtectedCall below.
        if (args.size() != arity) zelua::lua::detail::ThrowParameterCount();
        lua_State* L = func->Enter();
        // When the function's machine can no longer be entered the message is dropped silently for
        // this listener.
        if (!L) return;
        int top = lua_gettop(L);
        lua_pushcfunction(L, vanto::script::detail::MessageHandler);
        // The handler goes below the function at top + 1, and the arguments follow the function,
        // which is the layout a protected call expects.
        lua_rawgeti(L, LUA_REGISTRYINDEX, func->ref);
        try {
            for (auto& a : args) ToLua(L, a);
        } catch (...) {
            // An argument ToLua cannot pass leaves a half-built call behind; the stack is cut back
            // before the error goes to Broadcast.
            lua_settop(L, top);
            throw;
        }
        vanto::script::detail::ProtectedCall(L, static_cast<int>(arity), 0, top + 1);
        lua_settop(L, top);
    };
    // The function's identity is paired with the life of its machine, which tells it apart from a
    // function of a machine created later.
    return Delegate(type, {func->identity, func->life.get()}, call);
}

using vanto::script::Self;

void RegisterMessengerBindings(vanto::script::Registry& reg) {
    using D = std::shared_ptr<Delegate>;
    // Listener methods take a reference, so a nil handler is turned into a script error here
    // instead of being dereferenced.
    auto need = [](const D& d) -> const Delegate& {
        if (!d) throw std::invalid_argument("listener expected, got nil");
        return *d;
    };
    reg.Class<Delegate>("System.Delegate")
        .Property("Type", [](Self<const Delegate> d) { return d->type(); })
        .Method("DynamicInvoke",
                [](Self<const Delegate> d, std::optional<ScriptValue> a1, std::optional<ScriptValue> a2,
                   std::optional<ScriptValue> a3, std::optional<ScriptValue> a4) {
                    Delegate::Args args;
                    // Empty optionals add nothing, so the delegate is invoked with as many
                    // arguments as were present, four at most, and checks that count itself.
                    for (auto* a : {&a1, &a2, &a3, &a4})
                        if (*a) args.push_back((*a)->value);
                    d->DynamicInvoke(args);
                });
    reg.Class<ZeluaMessenger>("ZeluaMessenger")
        .StaticField("MessageNameTypeMap", &ZeluaMessenger::MessageNameTypeMap)
        .StaticFunction("CreateDelegate",
                        [](const std::string& e, ScriptFunction f) -> D {
                            auto d = ZeluaMessenger::CreateDelegate(e, f.ref);
                            // A missing delegate becomes a null pointer, which `need` refuses if
                            // the script passes it on to AddListener or RemoveListener.
                            return d ? std::make_shared<Delegate>(*d) : nullptr;
                        },
                        {"eventType", "func"})
        .StaticFunction("AddListener",
                        [need](const std::string& e, D h) { ZeluaMessenger::AddListener(e, need(h)); },
                        {"eventType", "handler"})
        .StaticFunction("RemoveListener",
                        [need](const std::string& e, D h) { ZeluaMessenger::RemoveListener(e, need(h)); },
                        {"eventType", "handler"})
        .StaticFunction("Broadcast",
                        [](const std::string& e, ScriptValue a) { ZeluaMessenger::Broadcast(e, {a.value}); },
                        {"eventType", "arg1"})
        .StaticFunction("Broadcast",
                        [](const std::string& e, ScriptValue a, ScriptValue b) {
                            // Scripts can send one to three arguments, with one overload for each
                            // count; the values are collected into the vector that Broadcast
                            // converts.
                            ZeluaMessenger::Broadcast(e, {a.value, b.value});
                        },
                        {"eventType", "arg1", "arg2"})
        .StaticFunction("Broadcast",
                        [](const std::string& e, ScriptValue a, ScriptValue b, ScriptValue c) {
                            ZeluaMessenger::Broadcast(e, {a.value, b.value, c.value});
                        },
                        {"eventType", "arg1", "arg2", "arg3"})
        .StaticFunction(
            "CastType",
            [](TypeRef t, ScriptValue v) { return ScriptValue{ZeluaMessenger::CastType(t, v.value)}; },
            {"type", "valueObj"});
    reg.Class<MessageName>("MessageName").StaticProperty("MN_TEST_MSG", [] {
        return std::string(MessageName::MN_TEST_MSG);
    });
}

}  // namespace zelua::lua
