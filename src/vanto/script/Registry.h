#pragma once
// The process-wide list of types bound for scripts, with the metadata of every member (names, argument
// and return types) for listings, annotation files and the API document. Every LuaState installs the
// types registered before it was created. The fluent builder that fills it is in vanto/script/Bind.h.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace vanto::script {

struct ClassInfo;
template <class T>
class ClassBuilder;
template <class E>
class EnumBuilder;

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

class Registry {
public:
    static Registry& Instance();

    // The class bound for a C++ type, or null.
    const ClassInfo* Find(std::type_index t) const;
    const ClassInfo* FindByName(const std::string& fullName) const;
    // Every bound type (classes, value types, enumerations) in registration order.
    const std::vector<std::unique_ptr<ClassInfo>>& Types() const { return types_; }
    // Full names, sorted: what `--list-bindings` prints.
    std::vector<std::string> TypeNames() const;
    // Lua language-server annotations (---@class, ---@field, ---@param, ---@return and function stubs) for
    // every bound type, one file per root name ("VantoEngine.lua", "NSGameConfig.lua"), by file name.
    std::map<std::string, std::string> LuaAnnotationFiles() const;
    // The same files as one text.
    std::string LuaAnnotations() const;
    // The Markdown reference of every bound type: kind, base, members with argument and return types.
    std::string ApiReference() const;

    // Binding (vanto/script/Bind.h).
    template <class T, class Base = void>
    ClassBuilder<T> Class(const std::string& fullName);
    template <class T>
    ClassBuilder<T> Value(const std::string& fullName);
    template <class E>
    EnumBuilder<E> Enum(const std::string& fullName);
    ClassInfo& Add(std::type_index t, const std::string& fullName, const ClassInfo*& slot);
    // Runs `bind` on this registry unless it has run here before: every host start pulls in the same
    // binding sets, and each may bind its types only once.
    void Include(void (*bind)(Registry&));

private:
    std::vector<void (*)(Registry&)> included_;
    std::vector<std::unique_ptr<ClassInfo>> types_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

// Markers around the generated part of the API document.
inline constexpr const char* kGeneratedBegin = "<!-- generated by zelua-player --lua-api-doc: begin -->";
inline constexpr const char* kGeneratedEnd = "<!-- generated by zelua-player --lua-api-doc: end -->";
// `doc` with the text between the markers replaced by `generated` (markers appended when absent).
std::string SpliceGenerated(const std::string& doc, const std::string& generated);
// The text between the markers, or nullopt when the document has none.
std::optional<std::string> GeneratedSection(const std::string& doc);

}  // namespace vanto::script
