/*
 * Makes the type descriptions and the member lists that bindings are built from. Each type
 * function composes a full name from the names of its parts and passes it to Intern, which returns
 * the one shared object of that name. The name is the whole key: for a name already known, the new
 * description is dropped and the first one stays.
 */
#include "vanto/script/ClassInfo.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace vanto::script {

namespace {
std::mutex& InternedTypesMutex() {
    static std::mutex m;
    return m;
}
// One type object per full name: type objects are equal (also to scripts) only when they are the same
// object, so two lookups of one type must give one object.
std::map<std::string, TypeRef>& InternedTypes() {
    static std::map<std::string, TypeRef> types;
    return types;
}
TypeRef Intern(TypeDesc d) {
    std::lock_guard lock(InternedTypesMutex());
    // A new name gets an empty slot here and is filled below; one lock covers both steps, so two
    // threads cannot create two objects for one name.
    auto& slot = InternedTypes()[d.name];
    if (!slot) slot = std::make_shared<const TypeDesc>(std::move(d));
    return slot;
}
// Two types named int and string give "int,string"; a null type is written as "?".
std::string JoinNames(const std::vector<TypeRef>& ts) {
    std::string s;
    for (size_t i = 0; i < ts.size(); ++i) s += (i ? "," : "") + (ts[i] ? ts[i]->name : std::string("?"));
    return s;
}
}  // namespace

TypeRef PrimitiveType(const std::string& name) {
    return Intern({TypeDesc::Kind::Primitive, name, {}, nullptr});
}
TypeRef MakeArrayType(TypeRef element) {
    // The name is composed first, because element is moved from on the next line.
    std::string name = (element ? element->name : "?") + "[]";
    return Intern({TypeDesc::Kind::Array, name, {std::move(element)}, nullptr});
}
TypeRef MakeListType(TypeRef element) {
    std::string name = "System.Collections.Generic.List<" + JoinNames({element}) + ">";
    return Intern({TypeDesc::Kind::List, name, {std::move(element)}, nullptr});
}
TypeRef MakeDictionaryType(TypeRef key, TypeRef value) {
    std::vector<TypeRef> args{std::move(key), std::move(value)};
    std::string name = "System.Collections.Generic.Dictionary<" + JoinNames(args) + ">";
    return Intern({TypeDesc::Kind::Dictionary, name, std::move(args), nullptr});
}
TypeRef MakeCallbackType(const std::string& family, std::vector<TypeRef> params) {
    std::string name = params.empty() ? family : family + "<" + JoinNames(params) + ">";
    return Intern({TypeDesc::Kind::Callback, name, std::move(params), nullptr});
}

// A static and an instance member may share a name, so both have to match.
MemberInfo* ClassInfo::Find(const std::string& name, bool isStatic) {
    for (auto& m : members)
        if (m->name == name && m->isStatic() == isStatic) return m.get();
    return nullptr;
}

MemberInfo& ClassInfo::Member(MemberInfo::Kind kind, const std::string& name) {
    auto probe = MemberInfo{kind, name, "", {}, nullptr, nullptr, ""};
    if (MemberInfo* m = Find(name, probe.isStatic())) {
        if (m->kind != kind) throw std::logic_error("binding " + fullName + "." + name + " twice with different kinds");
        return *m;
    }
    // Members are held by pointer, so the returned reference and the address of fullName stay
    // valid when the vector grows.
    auto m = std::make_unique<MemberInfo>();
    m->kind = kind;
    m->name = name;
    m->fullName = fullName + "." + name;
    members.push_back(std::move(m));
    return *members.back();
}

}  // namespace vanto::script
