#pragma once
// What the registry knows of a bound type and its members: names, argument and return types, and the
// thunks that call them; also the type objects scripts pass where an operation takes a type.
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

struct lua_State;

namespace vanto::script {

struct ClassInfo;

// A type as scripts see it: what operations that take a type receive (a class table, a type object).
struct TypeDesc {
    enum class Kind { Primitive, Class, Enum, Bytes, Array, List, Dictionary, Callback };
    Kind kind = Kind::Primitive;
    std::string name;                                  // full name, e.g. "System.Int32", "App.UI.PathTools"
    std::vector<std::shared_ptr<const TypeDesc>> args;  // element, key/value or parameter types
    const ClassInfo* cls = nullptr;                    // bound classes only
};
using TypeRef = std::shared_ptr<const TypeDesc>;

// Type objects of the base library; each call gives the same object for the same type.
TypeRef PrimitiveType(const std::string& name);  // "System.Int32", "System.String", ...
TypeRef MakeArrayType(TypeRef element);
TypeRef MakeListType(TypeRef element);
TypeRef MakeDictionaryType(TypeRef key, TypeRef value);
// A callback type of a family ("System.Action", "Callback", ...) over parameter types.
TypeRef MakeCallbackType(const std::string& family, std::vector<TypeRef> params);

struct ParamInfo {
    std::string name;  // may be empty when the binding gave none
    std::string type;  // Lua-side type text: "integer", "string?", "VantoEngine.Vector3", "integer[]"
    bool byRef = false;  // out/ref: also comes back as an extra return
};

struct Signature {
    std::vector<ParamInfo> params;    // without self
    std::vector<std::string> returns;  // result, then each out/ref parameter
};

struct Overload {
    using Invoke = int (*)(lua_State*, const Overload&);
    using Match = bool (*)(lua_State*);
    Invoke invoke = nullptr;  // pushes results and returns their count, or -1 with the error stored
    Match match = nullptr;    // argument types fit (overload resolution)
    int minArgs = 0, maxArgs = 0;  // Lua arguments, self included
    bool method = false;           // first Lua argument is self
    std::shared_ptr<void> fn;      // the callable
    const std::string* fullName = nullptr;
    Signature sig;
};

struct MemberInfo {
    enum class Kind { Constructor, Method, StaticMethod, Property, StaticProperty, Event, StaticEvent };
    Kind kind;
    std::string name;
    std::string fullName;  // "App.UI.PathTools.GetSuffix"
    std::vector<std::unique_ptr<Overload>> overloads;  // methods and constructors
    std::unique_ptr<Overload> getter, setter;          // properties, fields and events (getter only)
    std::string type;                                  // properties and events: the value's type
    // Methods, for the annotations: the parameter whose type argument is the result's type, and in
    // which overload (the main one of the stub).
    int typeParam = -1;
    int typeParamOverload = 0;
    bool isStatic() const {
        return kind == Kind::StaticMethod || kind == Kind::StaticProperty || kind == Kind::StaticEvent ||
               kind == Kind::Constructor;
    }
};

struct ClassInfo {
    std::string fullName;
    std::type_index type;
    bool isValue = false;  // copied in and out (vectors, colours)
    bool isEnum = false;
    const ClassInfo* const* base = nullptr;  // slot of the base class (filled when the base is bound)
    void* (*toBase)(void*) = nullptr;
    void (*destroyValue)(void*) = nullptr;
    bool (*equalValue)(const void*, const void*) = nullptr;
    std::vector<std::unique_ptr<MemberInfo>> members;
    std::vector<std::pair<std::string, long long>> enumValues;
    TypeRef typeObject;

    explicit ClassInfo(std::type_index t) : type(t) {}
    const ClassInfo* Base() const { return base ? *base : nullptr; }
    MemberInfo* Find(const std::string& name, bool isStatic);
    MemberInfo& Member(MemberInfo::Kind kind, const std::string& name);
};

}  // namespace vanto::script
