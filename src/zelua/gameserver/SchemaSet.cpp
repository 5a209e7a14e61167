/*
 * Turns the JSON schemas into linked field tables in a single pass at construction and answers
 * lookups from them afterwards. The constructor first registers the top-level schemas as routes,
 * then works through a list of pending nodes, and nested types met on the way join that list. For
 * each node it fills the fields, then the name index, then the tag index, and this order matters
 * because tags are resolved through the name index. Lookups by name or tag give a field's position
 * in its message, with -1 for no match.
 */
#include "zelua/gameserver/SchemaSet.h"

#include <nlohmann/json.hpp>

#include "zelua/gameserver/JsonWriter.h"
#include "zelua/gameserver/Util.h"

namespace zelua::gameserver {

using json = nlohmann::ordered_json;

namespace {

constexpr uint32_t kSmallTags = 256;
constexpr uint32_t kMaxTag = 0xFFFFFFFFu >> 3;  // a key varint holds at most this tag

// This is 32-bit FNV-1a and relies on unsigned wraparound. The constructor and find must use the
// same hash, or stored names would not be found.
uint32_t nameHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

CompiledField::Option optionOf(const std::string& s) {
    if (s == "required") return CompiledField::Option::required;
    if (s == "optional") return CompiledField::Option::optional;
    if (s == "repeated") return CompiledField::Option::repeated;
    return CompiledField::Option::other;
}

// "__tags" keys as the decoder writes a tag: decimal without leading zeros.
bool canonicalTag(const std::string& text, uint32_t& tag) {
    // Ten digits at most keeps the sum far from overflowing 64 bits. "0" and "12" pass, "012" and
    // "" do not.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > kMaxTag) return false;
    tag = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int CompiledMessage::find(std::string_view name) const {
    // The mask below would wrap around for an empty table, so this case has to leave first.
    if (slots.empty()) return -1;
    size_t mask = slots.size() - 1;
    // Linear probing: start at the hashed slot and walk on, wrapping at the end, until the name
    // matches or an empty slot shows it is absent. The loop ends because the constructor keeps at
    // least half of the slots empty.
    for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
        int32_t f = slots[i];
        if (f < 0) return -1;
        if (fields[static_cast<size_t>(f)].name == name) return f;
    }
}

int CompiledMessage::fieldForTag(uint32_t tag) const {
    // A small tag beyond the vector's end falls through to the map, which holds only tags from 256
    // up, and so gives -1.
    if (tag < smallTags.size()) return smallTags[tag];
    auto it = largeTags.find(tag);
    return it == largeTags.end() ? -1 : it->second;
}

SchemaSet::SchemaSet(const json& protos) {
    if (!protos.is_object()) return;
    // Schemas refer to each other (a shared "message <type>" may name itself), so each JSON node is
    // compiled once, from a work list rather than by recursion.
    std::unordered_map<const json*, CompiledMessage*> compiled;
    std::vector<std::pair<const json*, CompiledMessage*>> pending;
    auto get = [&](const json* node) {
        auto [it, fresh] = compiled.try_emplace(node, nullptr);
        if (fresh) {
            // The address is handed out before the message is filled, which lets a schema point to
            // itself or to one still pending. The deque keeps it valid as more messages are added.
            it->second = &messages.emplace_back();
            pending.emplace_back(node, it->second);
        }
        return it->second;
    };
    // Only the schema's own "__messages" is searched before the shared set, so a type declared in
    // a schema further out is not found.
    auto nestedOf = [&](const json& schema, const std::string& type) -> const json* {
        auto m = schema.find("__messages");
        if (m != schema.end() && m->is_object()) {
            auto it = m->find(type);
            if (it != m->end() && it->is_object()) return &*it;
        }
        auto it = protos.find("message " + type);
        return it != protos.end() && it->is_object() ? &*it : nullptr;
    };

    // Shared "message <type>" entries are objects of the set as well, so they are registered here
    // under their full names.
    for (const auto& [name, schema] : protos.items())
        if (schema.is_object()) routes.emplace(name, get(&schema));

    while (!pending.empty()) {
        auto [node, msg] = pending.back();
        pending.pop_back();
        const json& schema = *node;
        for (const auto& [name, member] : schema.items()) {
            if (name == "__messages" || name == "__tags" || !member.is_object()) continue;
            auto option = member.find("option");
            if (option == member.end() || !option->is_string()) continue;
            CompiledField f;
            f.name = name;
            json_writer::appendString(f.jsonKey, name);
            f.jsonKey += ':';
            f.option = optionOf(option->get<std::string>());
            uint32_t tag = 0;
            try {
                f.type = member.at("type").get<std::string>();
                tag = member.at("tag").get<uint32_t>();
            } catch (const json::exception& e) {
                // The field stays in the table with its error text, so a bad description does not
                // stop the rest of the set from compiling.
                f.error = e.what();
                malformed = true;
            }
            const std::string& t = f.type;
            const json* n = f.error.empty() ? nestedOf(schema, t) : nullptr;
            if (n) f.checkSchema = get(n);
            using K = CompiledField::Kind;
            // Built-in type names are tested before n, so a schema that happens to be called
            // "string" does not change how the value is coded.
            if (t == "uInt32") f.kind = K::uInt32;
            else if (t == "int32" || t == "sInt32") f.kind = K::sInt32;
            else if (t == "float") f.kind = K::float32;
            else if (t == "double") f.kind = K::float64;
            else if (t == "string") f.kind = K::string;
            else if (Util::isValueless(t)) f.kind = K::valueless;
            else if (n) {
                f.kind = K::message;
                f.nested = f.checkSchema;
            }
            f.packed = Util::isSimpleType(t);
            // The key is written as a varint, seven bits per byte with the low bits first and the
            // high bit set on all but the last. Tag 16 with wire type 2 gives 16 * 8 + 2 = 130,
            // stored as 82 01.
            uint32_t key = (tag << 3) | static_cast<uint32_t>(Util::typeMap(t));
            do {
                f.key[f.keyLength++] = static_cast<uint8_t>(key >= 0x80 ? (key | 0x80) : key);
                key >>= 7;
            } while (key);
            if (f.option == CompiledField::Option::required)
                msg->required.push_back(static_cast<uint16_t>(msg->fields.size()));
            msg->fields.push_back(std::move(f));
        }

        // The size is a power of two so that a mask can replace the modulo, and at least twice the
        // field count: 3 fields get 8 slots.
        size_t size = 4;
        while (size < msg->fields.size() * 2) size <<= 1;
        msg->slots.assign(size, -1);
        for (size_t i = 0; i < msg->fields.size(); ++i) {
            size_t s = nameHash(msg->fields[i].name) & (size - 1);
            while (msg->slots[s] >= 0) s = (s + 1) & (size - 1);
            msg->slots[s] = static_cast<int32_t>(i);
        }

        auto tags = schema.find("__tags");
        if (tags == schema.end() || !tags->is_object()) continue;
        for (const auto& [text, fieldName] : tags->items()) {
            uint32_t tag;
            if (!fieldName.is_string() || !canonicalTag(text, tag)) continue;
            // A tag that names an unknown field is skipped, so looking it up later gives -1.
            int f = msg->find(fieldName.get_ref<const std::string&>());
            if (f < 0) continue;
            if (tag < kSmallTags) {
                // The vector grows only to the highest small tag seen, with gaps set to -1: tag 5
                // in an empty vector makes six entries.
                if (msg->smallTags.size() <= tag) msg->smallTags.resize(tag + 1, -1);
                msg->smallTags[tag] = f;
            } else {
                msg->largeTags[tag] = f;
            }
        }
    }
}

const CompiledMessage* SchemaSet::route(std::string_view name) const {
    auto it = routes.find(name);
    return it == routes.end() ? nullptr : it->second;
}

}  // namespace zelua::gameserver
