/*
 * Keeps the table of bound types and turns its metadata into text for people and editors. Types
 * enter through Add, which files one heap-allocated ClassInfo both by C++ type and in registration
 * order. The output side reads that table, sorted by full name so that the order of types does not
 * depend on binding order, and writes Lua stubs grouped by root name or a Markdown reference. Type
 * texts may still hold raw C++ names, so the finished text goes through BoundNames last. Two free
 * functions put a generated part into a document and read it back.
 */
#include "vanto/script/Registry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace vanto::script {

// Built on the first call; the language guarantees a single construction even if several threads
// get here at once.
Registry& Registry::Instance() {
    static Registry r;
    return r;
}

void Registry::Include(void (*bind)(Registry&)) {
    // Binding sets are told apart by function address, so a second request for the same function
    // returns here without binding anything.
    if (std::find(included_.begin(), included_.end(), bind) != included_.end()) return;
    // Marked first: a set that includes another that includes it back must not recurse.
    included_.push_back(bind);
    bind(*this);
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

// Registers a C++ type under a script name, or hands back the entry it already has. The two throws
// keep the mapping one to one: a type has one full name, and a full name belongs to one type.
ClassInfo& Registry::Add(std::type_index t, const std::string& fullName, const ClassInfo*& slot) {
    // Binding a type again under the same name is accepted and returns the existing entry with its
    // members; slot is left as it was.
    if (auto it = byType_.find(t); it != byType_.end()) {
        if (it->second->fullName != fullName)
            throw std::logic_error("type bound as " + it->second->fullName + " and " + fullName);
        return *it->second;
    }
    if (FindByName(fullName)) throw std::logic_error("two types bound as " + fullName);
    auto ci = std::make_unique<ClassInfo>(t);
    ci->fullName = fullName;
    ClassInfo& ref = *ci;
    // The map holds a plain pointer while types_ owns the object. The ClassInfo sits on the heap,
    // so the pointer stays valid when the vector grows.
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

// Tells whether a name can be written bare in Lua source. "GetSuffix" can; "2d", "a-b" and the
// keyword "end" cannot.
bool IsLuaName(const std::string& n) {
    static const char* const kKeywords[] = {"and",   "break", "do",   "else", "elseif", "end",    "false",
                                            "for",   "function", "goto", "if", "in",     "local",  "nil",
                                            "not",   "or",    "repeat", "return", "then", "true", "until",
                                            "while"};
    if (n.empty() || std::isdigit(static_cast<unsigned char>(n[0]))) return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char holding a
    // non-ASCII byte may have.
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    for (const char* k : kKeywords)
        if (n == k) return false;
    return true;
}

// A parameter name usable in a stub (keywords and unnamed parameters get a plain name).
std::string ParamName(const ParamInfo& p, size_t index) {
    // Indexes start at 0 and the made-up names at 1, so an unnamed first parameter becomes arg1. A
    // parameter called end becomes end_.
    if (p.name.empty()) return "arg" + std::to_string(index + 1);
    return IsLuaName(p.name) ? p.name : p.name + "_";
}

// `Full.Name` or `Full["Name"]` for a member name that is no Lua name.
std::string MemberPath(const std::string& owner, const std::string& name) {
    return IsLuaName(name) ? owner + "." + name : owner + "[\"" + name + "\"]";
}

std::string Returns(const Signature& sig) {
    std::string r;
    for (size_t i = 0; i < sig.returns.size(); ++i) r += (i ? ", " : "") + sig.returns[i];
    return r;
}

// "fun(a: T, b: U): R" for an extra overload.
std::string FunType(const Signature& sig, bool method, const std::string& self) {
    // After self even parameter 0 needs a leading comma. A method of App.Box that takes an integer
    // n and gives a string reads "fun(self: App.Box, n: integer): string".
    std::string t = "fun(";
    if (method) t += "self: " + self;
    for (size_t i = 0; i < sig.params.size(); ++i)
        t += std::string(method || i ? ", " : "") + ParamName(sig.params[i], i) + ": " + sig.params[i].type;
    t += ")";
    if (!sig.returns.empty()) t += ": " + Returns(sig);
    return t;
}

// Type texts are taken when a member is bound; a class bound later shows there by its C++ type name
// until the registry is complete, so listings put the bound full names in at output time.
class BoundNames {
  public:
    explicit BoundNames(const std::vector<std::unique_ptr<ClassInfo>>& types) {
        for (auto& c : types) mangled_.emplace_back(c->type.name(), c->fullName);
        // Longest first, so a name that contains another is replaced whole.
        std::sort(mangled_.begin(), mangled_.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    }
    // Works on its own copy of the text. The search resumes behind the inserted name, because a
    // full name may contain the raw one: after replacing Foo by App.Foo, looking from the same
    // place would find Foo again without end.
    std::string operator()(std::string t) const {
        for (auto& [from, to] : mangled_)
            for (size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size()))
                t.replace(at, from.size(), to);
        return t;
    }

  private:
    std::vector<std::pair<std::string, std::string>> mangled_;
};

// "VantoEngine.UI.Button" gives "VantoEngine". Without a dot, find returns npos and substr keeps
// the whole name, so such a type is its own root.
std::string RootOf(const std::string& fullName) { return fullName.substr(0, fullName.find('.')); }

const char* KindText(const MemberInfo& m) {
    switch (m.kind) {
        case MemberInfo::Kind::Constructor: return "constructor";
        case MemberInfo::Kind::Method: return "method";
        case MemberInfo::Kind::StaticMethod: return "static function";
        case MemberInfo::Kind::Property: return "property";
        case MemberInfo::Kind::StaticProperty: return "static property";
        case MemberInfo::Kind::Event: return "event";
        case MemberInfo::Kind::StaticEvent: return "static event";
    }
    return "";
}

std::vector<const ClassInfo*> SortedTypes(const std::vector<std::unique_ptr<ClassInfo>>& types) {
    std::vector<const ClassInfo*> sorted;
    for (auto& c : types) sorted.push_back(c.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const ClassInfo* a, const ClassInfo* b) { return a->fullName < b->fullName; });
    return sorted;
}

// Appends the stub of one type to out. The order of the parts matters: the class line and its
// fields form one comment block directly above the table assignment, and the functions follow
// because they are stored in that table.
void AnnotateClass(const ClassInfo& c, std::string& out) {
    if (c.isEnum) {
        out += "---@enum " + c.fullName + "\n" + c.fullName + " = {\n";
        for (auto& [n, v] : c.enumValues)
            out += "    " + (IsLuaName(n) ? n : "[\"" + n + "\"]") + " = " + std::to_string(v) + ",\n";
        out += "}\n\n";
        return;
    }
    out += "---@class " + c.fullName;
    // A base that is not bound gives null here, and the class is then written without a parent.
    if (const ClassInfo* b = c.Base()) out += " : " + b->fullName;
    out += "\n";
    for (auto& m : c.members) {
        // Properties, fields and events have a getter. Methods and constructors do not and are
        // written by the second loop.
        if (!m->getter) continue;
        std::string type = m->type.empty() ? "any" : m->type;
        // A singleton's own instance property makes the instance on first use: never nil.
        if (m->kind == MemberInfo::Kind::StaticProperty && (m->name == "Instance" || m->name == "instance") &&
            type == c.fullName + "?")
            type = c.fullName;
        out += "---@field " + m->name + " " + type + "\n";
    }
    out += c.fullName + " = {}\n\n";
    for (auto& m : c.members) {
        if (m->overloads.empty()) continue;
        const bool method = m->kind == MemberInfo::Kind::Method;
        // The main overload gets the full parameter and return lines. It is the one with the type
        // argument if the member has such a parameter, otherwise the first.
        const size_t main = m->typeParam >= 0 ? static_cast<size_t>(m->typeParamOverload) : 0;
        const Overload& first = *m->overloads[main];
        // A result typed by a type argument: `---@generic T : Bound` over the parameter and the result.
        std::string generic, genericResult;
        if (m->typeParam >= 0 && m->typeParam < static_cast<int>(first.sig.params.size()) &&
            !first.sig.returns.empty()) {
            // The result type is cut at its first "?" or "[". For "X?" the bound is X and the
            // result "T?"; for "X?[]" the suffix loses its question mark and the result is "T[]".
            const std::string& r = first.sig.returns.front();
            size_t end = r.find_first_of("?[");
            generic = r.substr(0, end);
            std::string suffix = end == std::string::npos ? std::string() : r.substr(end);
            if (suffix.rfind("?[", 0) == 0) suffix.erase(0, 1);  // a list of them holds no nils
            genericResult = "T" + suffix;
            out += "---@generic T : " + generic + "\n";
        }
        std::string args;
        for (size_t i = 0; i < first.sig.params.size(); ++i) {
            const ParamInfo& p = first.sig.params[i];
            const std::string n = ParamName(p, i);
            const bool typeArg = !generic.empty() && static_cast<int>(i) == m->typeParam;
            out += "---@param " + n + " " + (typeArg ? "T" : p.type) + (p.byRef ? " out/ref" : "") + "\n";
            args += (args.empty() ? "" : ", ") + n;
        }
        for (size_t i = 0; i < first.sig.returns.size(); ++i)
            out += "---@return " + (i == 0 && !generic.empty() ? genericResult : first.sig.returns[i]) + "\n";
        for (size_t o = 0; o < m->overloads.size(); ++o)
            if (o != main) out += "---@overload " + FunType(m->overloads[o]->sig, method, c.fullName) + "\n";
        // Lua's function statement takes plain names only, and its colon form adds self
        // implicitly. Under any other name the function is assigned through a quoted index, so
        // self has to be written out.
        if (IsLuaName(m->name))
            out += "function " + c.fullName + (method ? ":" : ".") + m->name + "(" + args + ") end\n\n";
        else
            out += MemberPath(c.fullName, m->name) + " = function(" + (method ? "self" + std::string(args.empty() ? "" : ", ") : "") +
                   args + ") end\n\n";
    }
}

// LuaAnnotationFiles cuts this text off the System file by its length, so the files have to begin
// with exactly this header.
const char* const kAnnotationHeader = "---@meta\n-- Generated from the binding registry by zelua-player --lua-annotations.\n\n";

// What the bridge itself gives scripts, which no binding declares: type objects, byte arrays, events.
const char* const kBridgeDeclarations = R"(System = System or {}

---A type object: what operations that take a type receive. Class tables are type objects too.
---@class System.Type
---@field FullName string
---@field Name string

---An object of any bound type.
---@alias object any

---A mutable byte array: `#bytes` is its length, `bytes[i]` (1-based) reads and writes one byte
---(0 to 255). A parameter that takes a byte array also takes a Lua string.
---@class System.ByteArray
---@field [integer] integer
System.ByteArray = {}

---A zero-filled array of `length` bytes, or a copy of a string's bytes.
---@param lengthOrText integer|string
---@return System.ByteArray
function System.ByteArray.New(lengthOrText) end

---@return string
function System.ByteArray:ToLuaString() end

---@type System.Type
System.Object = nil
---@type System.Type
System.Boolean = nil
---@type System.Type
System.Byte = nil
---@type System.Type
System.Int16 = nil
---@type System.Type
System.Int32 = nil
---@type System.Type
System.UInt32 = nil
---@type System.Type
System.Int64 = nil
---@type System.Type
System.UInt64 = nil
---@type System.Type
System.Single = nil
---@type System.Type
System.Double = nil
---@type System.Type
System.String = nil

---An event of a bound object: `Add(fn)` subscribes, `Remove(fn)` drops the latest subscription of
---that function and tells whether there was one.
---@class Event<T>
---@field Add fun(self: Event<T>, fn: T)
---@field Remove fun(self: Event<T>, fn: T): boolean

)";

}  // namespace

// Builds the files in memory, keyed by file name. Sorted order puts App.UI before App.UI.Button,
// and it has to: the parent's table assignment would otherwise replace a table that already holds
// the nested type.
std::map<std::string, std::string> Registry::LuaAnnotationFiles() const {
    std::map<std::string, std::string> files;
    const BoundNames names(types_);
    std::map<std::string, std::vector<const ClassInfo*>> byRoot;
    // Collected before any output, so the loop below can tell a bound type, which writes its own
    // table, from a plain namespace.
    std::set<std::string> bound;
    for (auto& c : types_) bound.insert(c->fullName);
    for (const ClassInfo* c : SortedTypes(types_)) byRoot[RootOf(c->fullName)].push_back(c);
    for (auto& [root, types] : byRoot) {
        std::string out = kAnnotationHeader;
        // Namespaces that are no bound type are plain tables, declared before their first member.
        std::set<std::string> declared;
        for (const ClassInfo* c : types) {
            // Visits each proper prefix, shortest first: App.UI.PathTools gives App and then
            // App.UI, so a table exists before something is stored in it.
            for (size_t dot = c->fullName.find('.'); dot != std::string::npos; dot = c->fullName.find('.', dot + 1)) {
                const std::string prefix = c->fullName.substr(0, dot);
                if (bound.count(prefix) || !declared.insert(prefix).second) continue;
                out += prefix + " = " + prefix + " or {}\n\n";
            }
            AnnotateClass(*c, out);
        }
        files[root + ".lua"] = names(out);
    }
    const std::string header = kAnnotationHeader;
    // Indexing creates the entry if no bound type lives under System, so this file is always
    // produced. Existing text loses its header, and the bridge declarations go between a new
    // header and the types.
    std::string& system = files["System.lua"];
    system = header + kBridgeDeclarations + (system.empty() ? std::string() : system.substr(header.size()));
    return files;
}

std::string Registry::LuaAnnotations() const {
    std::string out;
    for (auto& [name, text] : LuaAnnotationFiles()) out += text;
    return out;
}

std::string Registry::ApiReference() const {
    std::string out;
    for (const ClassInfo* c : SortedTypes(types_)) {
        out += "### `" + c->fullName + "`\n\n";
        std::string kind = c->isEnum ? "Enumeration" : c->isValue ? "Value type" : "Class";
        if (const ClassInfo* b = c->Base()) kind += ", derived from `" + b->fullName + "`";
        out += kind + ".\n\n";
        if (c->isEnum) {
            for (auto& [n, v] : c->enumValues) out += "- `" + n + "` = " + std::to_string(v) + "\n";
            out += "\n";
            continue;
        }
        if (c->members.empty()) continue;
        out += "| Member | Kind | Arguments | Returns |\n|---|---|---|---|\n";
        for (auto& m : c->members) {
            if (m->getter) {
                std::string kindText = KindText(*m);
                // Events carry a getter only, so the lack of a setter is worth a remark just for
                // properties.
                if (m->kind != MemberInfo::Kind::Event && m->kind != MemberInfo::Kind::StaticEvent && !m->setter)
                    kindText += ", read-only";
                out += "| `" + m->name + "` | " + kindText + " | | `" + (m->type.empty() ? "any" : m->type) + "` |\n";
            }
            for (auto& ov : m->overloads) {
                std::string args;
                for (size_t i = 0; i < ov->sig.params.size(); ++i) {
                    const ParamInfo& p = ov->sig.params[i];
                    // Names appear as they were bound, without the underscore the Lua stubs add to
                    // keywords; only a missing name is made up.
                    args += std::string(i ? ", " : "") + "`" + (p.name.empty() ? "arg" + std::to_string(i + 1) : p.name) +
                            ": " + p.type + "`" + (p.byRef ? " (out/ref)" : "");
                }
                std::string rets;
                for (size_t i = 0; i < ov->sig.returns.size(); ++i) rets += std::string(i ? ", " : "") + "`" + ov->sig.returns[i] + "`";
                out += "| `" + m->name + "` | " + KindText(*m) + " | " + args + " | " + rets + " |\n";
            }
        }
        out += "\n";
    }
    return BoundNames(types_)(out);
}

// Replaces what stands between the markers, or appends a marked block if no complete pair is
// found. The markers themselves survive a replacement, so splicing the same text again changes
// nothing.
std::string SpliceGenerated(const std::string& doc, const std::string& generated) {
    const std::string begin = kGeneratedBegin, end = kGeneratedEnd;
    const size_t b = doc.find(begin);
    // The end marker is searched from the begin marker on, so one standing earlier in the text is
    // not taken for its partner.
    const size_t e = b == std::string::npos ? std::string::npos : doc.find(end, b);
    if (e == std::string::npos) return doc + (doc.empty() || doc.back() == '\n' ? "" : "\n") + "\n" + begin + "\n" + generated + end + "\n";
    return doc.substr(0, b + begin.size()) + "\n" + generated + doc.substr(e);
}

std::optional<std::string> GeneratedSection(const std::string& doc) {
    const std::string begin = kGeneratedBegin;
    const size_t b = doc.find(begin);
    if (b == std::string::npos) return std::nullopt;
    const size_t e = doc.find(kGeneratedEnd, b);
    if (e == std::string::npos) return std::nullopt;
    // The extra 1 skips the newline that SpliceGenerated writes after the begin marker.
    const size_t from = b + begin.size() + 1;
    // If the end marker follows the begin marker directly, from is one past e; the section then
    // counts as empty, not as absent.
    return from <= e ? doc.substr(from, e - from) : std::string();
}

}  // namespace vanto::script
