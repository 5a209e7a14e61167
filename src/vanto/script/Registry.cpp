#include "vanto/script/Registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

namespace vanto::script {

namespace {
std::mutex& TypeMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, TypeRef>& TypeCache() {
    static std::map<std::string, TypeRef> cache;
    return cache;
}
TypeRef Intern(TypeDesc d) {
    std::lock_guard lock(TypeMutex());
    auto& slot = TypeCache()[d.name];
    if (!slot) slot = std::make_shared<const TypeDesc>(std::move(d));
    return slot;
}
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
    auto m = std::make_unique<MemberInfo>();
    m->kind = kind;
    m->name = name;
    m->fullName = fullName + "." + name;
    members.push_back(std::move(m));
    return *members.back();
}

Registry& Registry::Instance() {
    static Registry r;
    return r;
}

const ClassInfo* Registry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::FindByName(const std::string& fullName) const {
    for (auto& c : types_)
        if (c->fullName == fullName) return c.get();
    return nullptr;
}

ClassInfo& Registry::Add(std::type_index t, const std::string& fullName, const ClassInfo*& slot) {
    if (auto it = byType_.find(t); it != byType_.end()) {
        if (it->second->fullName != fullName)
            throw std::logic_error("type bound as " + it->second->fullName + " and " + fullName);
        return *it->second;
    }
    if (FindByName(fullName)) throw std::logic_error("two types bound as " + fullName);
    auto ci = std::make_unique<ClassInfo>(t);
    ci->fullName = fullName;
    ClassInfo& ref = *ci;
    byType_[t] = &ref;
    types_.push_back(std::move(ci));
    slot = &ref;
    ref.typeObject = std::make_shared<const TypeDesc>(TypeDesc{TypeDesc::Kind::Class, fullName, {}, &ref});
    return ref;
}

std::vector<std::string> Registry::TypeNames() const {
    std::vector<std::string> names;
    for (auto& c : types_) names.push_back(c->fullName);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
std::string LuaType(const std::string& t) {
    // Nullable markers read the same way in annotations; sequences and tables are already Lua-shaped.
    return t;
}
}  // namespace

std::string Registry::LuaAnnotations() const {
    std::string out = "---@meta\n\n";
    for (auto& c : types_) {
        if (c->isEnum) {
            out += "---@enum " + c->fullName + "\n" + c->fullName + " = {\n";
            for (auto& [n, v] : c->enumValues) out += "    " + n + " = " + std::to_string(v) + ",\n";
            out += "}\n\n";
            continue;
        }
        out += "---@class " + c->fullName;
        if (const ClassInfo* b = c->Base()) out += " : " + b->fullName;
        out += "\n";
        for (auto& m : c->members)
            if (m->getter) out += "---@field " + m->name + " " + LuaType(m->type) + "\n";
        out += c->fullName + " = {}\n\n";
        for (auto& m : c->members) {
            for (auto& ov : m->overloads) {
                std::string args;
                for (auto& p : ov->sig.params) {
                    std::string n = p.name.empty() ? "arg" + std::to_string(&p - ov->sig.params.data() + 1) : p.name;
                    out += "---@param " + n + " " + LuaType(p.type) + (p.byRef ? " out/ref" : "") + "\n";
                    args += (args.empty() ? "" : ", ") + n;
                }
                for (auto& r : ov->sig.returns) out += "---@return " + LuaType(r) + "\n";
                const char* sep = m->kind == MemberInfo::Kind::Method ? ":" : ".";
                out += "function " + c->fullName + sep + m->name + "(" + args + ") end\n\n";
            }
        }
    }
    return out;
}

}  // namespace vanto::script
