#include "zelua/gameserver/SchemaSet.h"

#include <nlohmann/json.hpp>

#include "zelua/gameserver/JsonWriter.h"
#include "zelua/gameserver/Util.h"

namespace zelua::gameserver {

using json = nlohmann::ordered_json;

namespace {

CompiledField::Option optionOf(const std::string& s) {
    if (s == "required") return CompiledField::Option::required;
    if (s == "optional") return CompiledField::Option::optional;
    if (s == "repeated") return CompiledField::Option::repeated;
    return CompiledField::Option::other;
}

CompiledField::Kind kindOf(const std::string& t, bool nestedFound) {
    using K = CompiledField::Kind;
    if (t == "uInt32") return K::uInt32;
    if (t == "int32" || t == "sInt32") return K::sInt32;
    if (t == "float") return K::float32;
    if (t == "double") return K::float64;
    if (t == "string") return K::string;
    if (Util::isValueless(t)) return K::valueless;
    return nestedFound ? K::message : K::unknown;
}

void encodeKey(CompiledField& f, uint32_t tag) {
    uint32_t key = (tag << 3) | static_cast<uint32_t>(Util::typeMap(f.type));
    do {
        f.key[f.keyLength++] = static_cast<uint8_t>(key >= 0x80 ? (key | 0x80) : key);
        key >>= 7;
    } while (key);
}

}  // namespace

// Schemas refer to each other (a shared "message <type>" may name itself), so each JSON node is
// compiled once, from a work list rather than by recursion.
struct SchemaSet::Compilation {
    const json& protos;
    std::deque<CompiledMessage>& messages;
    std::unordered_map<const json*, CompiledMessage*> compiled;
    std::vector<std::pair<const json*, CompiledMessage*>> pending;

    CompiledMessage* get(const json* node) {
        auto [it, fresh] = compiled.try_emplace(node, nullptr);
        if (fresh) {
            it->second = &messages.emplace_back();
            pending.emplace_back(node, it->second);
        }
        return it->second;
    }

    const json* nestedOf(const json& schema, const std::string& type) const {
        auto m = schema.find("__messages");
        if (m != schema.end() && m->is_object()) {
            auto it = m->find(type);
            if (it != m->end() && it->is_object()) return &*it;
        }
        auto it = protos.find("message " + type);
        return it != protos.end() && it->is_object() ? &*it : nullptr;
    }
};

SchemaSet::SchemaSet(const json& protos) {
    if (!protos.is_object()) return;
    Compilation work{protos, messages, {}, {}};
    for (const auto& [name, schema] : protos.items())
        if (schema.is_object()) routes.emplace(name, work.get(&schema));
    while (!work.pending.empty()) {
        auto [node, msg] = work.pending.back();
        work.pending.pop_back();
        compileMessage(work, *node, *msg);
    }
}

void SchemaSet::compileMessage(Compilation& work, const json& schema, CompiledMessage& msg) {
    for (const auto& [name, member] : schema.items()) {
        if (name == "__messages" || name == "__tags" || !member.is_object()) continue;
        auto option = member.find("option");
        if (option == member.end() || !option->is_string()) continue;
        CompiledField f = compileField(work, schema, name, member);
        if (f.option == CompiledField::Option::required)
            msg.required.push_back(static_cast<uint16_t>(msg.fields.size()));
        msg.fields.push_back(std::move(f));
    }
    msg.indexNames();
    auto tags = schema.find("__tags");
    if (tags != schema.end() && tags->is_object()) msg.indexTags(*tags);
}

CompiledField SchemaSet::compileField(Compilation& work, const json& schema, const std::string& name,
                                      const json& member) {
    CompiledField f;
    f.name = name;
    json_writer::appendString(f.jsonKey, name);
    f.jsonKey += ':';
    f.option = optionOf(member.find("option")->get<std::string>());
    uint32_t tag = 0;
    try {
        f.type = member.at("type").get<std::string>();
        tag = member.at("tag").get<uint32_t>();
    } catch (const json::exception& e) {
        f.error = e.what();
        malformed = true;
    }
    const json* n = f.error.empty() ? work.nestedOf(schema, f.type) : nullptr;
    if (n) f.checkSchema = work.get(n);
    f.kind = kindOf(f.type, n != nullptr);
    if (f.kind == CompiledField::Kind::message) f.nested = f.checkSchema;
    f.packed = Util::isSimpleType(f.type);
    encodeKey(f, tag);
    return f;
}

const CompiledMessage* SchemaSet::route(std::string_view name) const {
    auto it = routes.find(name);
    return it == routes.end() ? nullptr : it->second;
}

}  // namespace zelua::gameserver
