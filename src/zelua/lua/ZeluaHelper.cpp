/*
 * Gives scripts operations on type objects: composing list, dictionary and callback types,
 * creating empty or default-filled containers, adding components by type, and making callbacks
 * bound to a named method. RegisterHelperBindings exposes them, while the Conv specialisations
 * move the special argument and result structs over the Lua stack. For a delegate, a type is first
 * built from the parameter list, then BindMethod checks that a method fits, fetches its Lua
 * function and wraps it in a closure. Unusable types, counts and method names are refused with
 * std::invalid_argument before anything is created.
 */
#include "zelua/lua/ZeluaHelper.h"

#include <stdexcept>

#include "vanto/scriptengine/ComponentTypes.h"
#include "zelua/lua/ScriptValue.h"
#include "zelua/lua/VantoEngineObjectExtention.h"

using vanto::script::TypeDesc;

namespace {
// Does not return, so callers carry on below it as if the count were right. Three parameters for
// an action end the text with "System.Action`4 (3 given).".
[[noreturn]] void Arity(const std::string& family, size_t got) {
    throw std::invalid_argument(
        "The number of generic arguments provided doesn't equal the arity of the generic type "
        "definition of " +
        family + " (" + std::to_string(got) + " given).");
}
// Runs before the type makers so that they get no null type. An empty list passes, since a
// callback without parameters is valid.
void RequireTypes(const std::vector<zelua::lua::TypeRef>& ts) {
    for (auto& t : ts)
        if (!t) throw std::invalid_argument("type expected, got nil");
}
}  // namespace

namespace zelua::lua {

// Looks for a component before adding one, so a repeated call hands back the one already there
// instead of stacking up a second.
vanto::Component* ZeluaHelper::AddMissingComponent(vanto::GameObject* go, const TypeRef& cmpType) {
    if (auto* c = vanto::scriptengine::GetComponentByType(go, cmpType)) return c;
    return vanto::scriptengine::AddComponentByType(go, cmpType);
}

ZeluaHelper::TypeRef ZeluaHelper::MakeGenericListType(const TypeRef& itemType) {
    RequireTypes({itemType});
    return vanto::script::MakeListType(itemType);
}

ZeluaHelper::TypeRef ZeluaHelper::MakeGenericDictionaryType(const TypeRef& keyType,
                                                            const TypeRef& valueType) {
    RequireTypes({keyType, valueType});
    return vanto::script::MakeDictionaryType(keyType, valueType);
}

// The nil check comes first: a list of three with a nil in it is reported for the nil, not for its
// length. Lengths 0, 1, 2 and 4 reach the type maker.
ZeluaHelper::TypeRef ZeluaHelper::MakeGenericActionType(const std::vector<TypeRef>& paramTypes) {
    RequireTypes(paramTypes);
    // Three parameters fall into the four-parameter case, whose arity does not fit: refused.
    if (paramTypes.size() > 2 && paramTypes.size() != 4) Arity("System.Action`4", paramTypes.size());
    return vanto::script::MakeCallbackType("System.Action", paramTypes);
}

// Unlike the action family this one has no gap: lengths 0 to 3 all pass.
ZeluaHelper::TypeRef ZeluaHelper::MakeGenericCallbackType(const std::vector<TypeRef>& paramTypes) {
    RequireTypes(paramTypes);
    if (paramTypes.size() > 3) Arity("Callback`3", paramTypes.size());
    return vanto::script::MakeCallbackType("Callback", paramTypes);
}

}  // namespace zelua::lua

namespace {

// What CreateArrayInstance gives scripts: a byte array for bytes, else a sequence of default values.
struct NewArray {
    // Must not be null: Push reads its name without a test, so the makers below check it first.
    zelua::lua::TypeRef element;
    // Must not be negative, as Push casts it to size_t for byte arrays.
    int count;
};
// What the delegate makers take: a class table (a type) or an object.
struct MethodTarget {
    // The class's type object in both cases, whether the script passed a class table or an
    // instance.
    zelua::lua::TypeRef type;
    // Null for a class table; BindMethod takes that as the sign to look for a static method.
    std::shared_ptr<vanto::script::detail::FunctionRef> self;  // the object, for instance methods
    // Stays null for a type with no bound class, which BindMethod refuses.
    const vanto::script::ClassInfo* cls = nullptr;
    // Meant for the duration of the binding call; the finished callback gets its machine from the
    // function reference instead.
    lua_State* L = nullptr;  // the calling machine
};
// IsNull's argument: any value.
struct NullCheck {
    // Already decided while the argument is converted, because the value itself is not kept.
    bool isNull;
};

}  // namespace

namespace vanto::script {
template <>
struct IsSpecialClass<NewArray> : std::true_type {};
template <>
struct Conv<NewArray> {
    // Leaves one value on the stack. Three of System.Int32 give {0, 0, 0}; three of System.String
    // give an empty table, because Lua cannot store nil as an element, so its length is 0 and the
    // count is lost.
    static void Push(lua_State* L, const NewArray& a) {
        const std::string& n = a.element->name;
        if (n == "System.Byte") {
            Conv<ByteArray>::Push(L, ByteArray(static_cast<size_t>(a.count)));
            return;
        }
        lua_createtable(L, a.count, 0);
        // Enum elements start as the integer 0, whatever members the enum has.
        bool isEnum = a.element->cls && a.element->cls->isEnum;
        // Lua sequences start at 1. Floating-point elements are pushed with lua_pushnumber, so
        // they are 0.0 and not the integer 0.
        for (int i = 1; i <= a.count; ++i) {
            if (n == "System.Boolean")
                lua_pushboolean(L, false);
            else if (n == "System.Single" || n == "System.Double")
                lua_pushnumber(L, 0);
            else if (isEnum || (a.element->kind == TypeDesc::Kind::Primitive && n != "System.String" &&
                                n != "System.Object"))
                lua_pushinteger(L, 0);
            else
                break;  // references default to null: nothing to store
            // Pops the value just pushed and leaves the table on top for the next round. The break
            // above leaves before pushing, so the stack is balanced there too.
            lua_rawseti(L, -2, i);
        }
    }
    static std::string Name() { return "table"; }
};
template <>
struct IsSpecialClass<MethodTarget> : std::true_type {};
template <>
struct Conv<MethodTarget> {
    // Accepts a destroyed object as well, so that Get can refuse it with a message naming its
    // class rather than a plain type mismatch.
    static bool Is(lua_State* L, int i) { return detail::ToType(L, i) || detail::ToBox(L, i); }
    static MethodTarget Get(lua_State* L, int i) {
        // The type test comes first, so a class table is used for static methods; the null `self`
        // records that choice.
        if (auto t = detail::ToType(L, i)) return {t, nullptr, t->cls, L};
        if (auto* b = detail::ToBox(L, i)) {
            if (!detail::Live(b)) throw ArgError{i, b->cls->fullName + " is destroyed"};
            // The reference keeps the Lua value reachable for as long as a callback made from it
            // exists.
            return {b->cls->typeObject, std::make_shared<detail::FunctionRef>(L, i), b->cls, L};
        }
        detail::ThrowExpected(L, i, "type or object");
    }
    static std::string Name() { return "System.Type|object"; }
};
template <>
struct IsSpecialClass<NullCheck> : std::true_type {};
template <>
struct Conv<NullCheck> {
    // Accepts everything, so nil and a missing argument also reach Get.
    static bool Is(lua_State*, int) { return true; }
    static NullCheck Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {true};
        // Only a box whose engine object is gone counts as null here. Other userdata give false,
        // and so do false, 0 and an empty table below.
        if (auto* b = detail::ToBox(L, i)) return {b->eobj && !detail::Live(b)};
        return {false};
    }
    static std::string Name() { return "any"; }
};
}  // namespace vanto::script

namespace {

// A callback of `type` calling the bound method `name` of the target's class (static for a class
// table, on the object itself for an object).
zelua::lua::Delegate BindMethod(lua_State* L, const MethodTarget& target, const std::string& name,
                                zelua::lua::TypeRef type) {
    if (!target.cls) throw std::invalid_argument(target.type->name + " has no bound methods");
    bool isStatic = !target.self;
    // The callback type fixes how many arguments the method must take: a type with two parameters
    // gives 2.
    size_t arity = type->args.size();
    const vanto::script::MemberInfo* m = nullptr;
    // Searches from the class towards its bases until a method of that name accepts `arity`
    // arguments. For an overload with `method` set the limits count the object too, so one is
    // taken off: limits 2 to 3 accept one or two arguments. The search only proves that a fit
    // exists; the call goes through the Lua function fetched by name below.
    for (const auto* c = target.cls; c && !m; c = c->Base())
        if (auto* f = const_cast<vanto::script::ClassInfo*>(c)->Find(name, isStatic);
            f && (f->kind == vanto::script::MemberInfo::Kind::Method ||
                  f->kind == vanto::script::MemberInfo::Kind::StaticMethod))
            for (auto& ov : f->overloads)
                if (arity >= static_cast<size_t>(ov->minArgs - (ov->method ? 1 : 0)) &&
                    arity <= static_cast<size_t>(ov->maxArgs - (ov->method ? 1 : 0)))
                    m = f;
    if (!m)
        throw std::invalid_argument("no " + std::string(isStatic ? "static " : "") + "method '" + name +
                                    "' of " + target.cls->fullName + " takes " + std::to_string(arity) +
                                    " arguments");
    // The function as scripts reach it: from the class table, or through the object's own members.
    int top = lua_gettop(L);
    if (isStatic) {
        vanto::script::detail::PushType(L, target.cls->typeObject);
        lua_getfield(L, -1, name.c_str());
    } else {
        // Pushes the object from the registry, so the look-up follows the same member access a
        // script's own `object.name` would.
        lua_rawgeti(L, LUA_REGISTRYINDEX, target.self->ref);
        lua_getfield(L, -1, name.c_str());
    }
    // The function must be referenced before the stack is cut back, since that removes it from the
    // stack.
    auto fn = std::make_shared<vanto::script::detail::FunctionRef>(L, -1);
    lua_settop(L, top);
    // Copied on its own so that the closure keeps the function and the object, but not the raw
    // lua_State pointer in `target`.
    auto self = target.self;
    auto call = [fn, self, arity](zelua::lua::Delegate::Args& args) {
        // The stack layout and the count given to ProtectedCall both rest on `arity`, so a
        // different number of arguments is refused before anything is pushed.
        if (args.size() != arity) zelua::lua::detail::ThrowParameterCount();
        lua_State* L = fn->Enter();
        // With no machine to run on, the callback does nothing and reports nothing.
        if (!L) return;
        int top = lua_gettop(L);
        // The handler goes below the function so that its index is known. With top at 5 and an
        // object method of two arguments: handler 6, function 7, object 8, arguments 9 and 10, and
        // three arguments passed.
        lua_pushcfunction(L, vanto::script::detail::MessageHandler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn->ref);
        if (self) lua_rawgeti(L, LUA_REGISTRYINDEX, self->ref);
        // ToLua throws for a value scripts cannot receive. The half-built call is removed before
        // the exception goes on, or the caller's stack would keep the leftovers.
        try {
            for (auto& a : args) zelua::lua::ToLua(L, a);
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
        vanto::script::detail::ProtectedCall(L, static_cast<int>(arity) + (self ? 1 : 0), 0, top + 1);
        lua_settop(L, top);
    };
    // The identities of the function and the object go along as a pair; a static method has null
    // for the second.
    return zelua::lua::Delegate(type, {fn->identity, self ? self->identity : nullptr}, call);
}

}  // namespace

namespace zelua::lua {

void RegisterHelperBindings(vanto::script::Registry& reg) {
    using Types = std::vector<TypeRef>;
    using D = std::shared_ptr<Delegate>;
    // Makes the binding for one callback family from its type maker, so both delegate functions
    // share the same steps and differ only in which parameter counts they refuse.
    auto makeDelegate = [](TypeRef (*makeType)(const Types&)) {
        return [makeType](MethodTarget target, const std::string& name, std::optional<Types> params) -> D {
            // A left-out parameter list counts as an empty one and gives a callback without
            // parameters.
            TypeRef type = makeType(params.value_or(Types{}));
            return std::make_shared<Delegate>(BindMethod(target.L, target, name, type));
        };
    };
    reg.Class<ZeluaHelper>("ZeluaHelper")
        .StaticFunction(
            "AddMissingComponent",
            [](vanto::GameObject& go, TypeRef t) { return ZeluaHelper::AddMissingComponent(&go, t); },
            {"go", "cmpType"})
        .ResultOfTypeArgument("AddMissingComponent", 1)
        .StaticFunction("CreateArrayInstance",
                        [](TypeRef t, int n) {
                            if (!t) throw std::invalid_argument("type expected, got nil");
                            if (n < 0) throw std::invalid_argument("Non-negative number required.");
                            return NewArray{t, n};
                        },
                        {"itemType", "itemCount"})
        .StaticFunction("MakeGenericListType", &ZeluaHelper::MakeGenericListType, {"itemType"})
        .StaticFunction("MakeGenericDictionaryType", &ZeluaHelper::MakeGenericDictionaryType,
                        {"keyType", "valueType"})
        .StaticFunction("CreateListInstance",
                        [](TypeRef t) {
                            // Called for its checks alone; the composed type is dropped and the
                            // script gets a container with no elements.
                            ZeluaHelper::MakeGenericListType(t);
                            return NewArray{t, 0};
                        },
                        {"itemType"})
        .StaticFunction("CreateDictionaryInstance",
                        [](TypeRef k, TypeRef v) {
                            // Likewise only checks the two types. The returned map is empty
                            // whatever they are.
                            ZeluaHelper::MakeGenericDictionaryType(k, v);
                            return std::map<std::string, std::string>{};
                        },
                        {"keyType", "valueType"})
        .StaticFunction("MakeGenericActionType", &ZeluaHelper::MakeGenericActionType, {"paramTypes"})
        .StaticFunction("MakeGenericCallbackType", &ZeluaHelper::MakeGenericCallbackType, {"paramTypes"})
        .StaticFunction("CreateActionDelegate", makeDelegate(&ZeluaHelper::MakeGenericActionType),
                        {"target", "methodName", "paramTypes"})
        .StaticFunction("CreateCallbackDelegate", makeDelegate(&ZeluaHelper::MakeGenericCallbackType),
                        {"target", "methodName", "paramTypes"});
    // Takes a NullCheck rather than an object pointer, so scripts may pass nil, a destroyed object
    // or a value that is no engine object at all.
    reg.Class<VantoEngineObjectExtention>("VantoEngineObjectExtention")
        .StaticFunction("IsNull", [](NullCheck c) { return c.isNull; }, {"o"});
}

}  // namespace zelua::lua
