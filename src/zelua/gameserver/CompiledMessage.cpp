/*
 * Builds and searches the lookup tables of a message schema: names through a hash table, tags
 * through an array or, from 256 up, a map. indexNames must run before indexTags, which resolves
 * its names through find. The tables store positions in fields, so reordering or renaming fields
 * afterwards breaks them.
 */
#include "zelua/gameserver/CompiledMessage.h"

#include <nlohmann/json.hpp>

namespace zelua::gameserver {

namespace {

constexpr uint32_t kSmallTags = 256;
constexpr uint32_t kMaxTag = 0xFFFFFFFFu >> 3;  // a key varint holds at most this tag

// 32-bit FNV-1a; the multiplication is meant to wrap.
uint32_t nameHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// "__tags" keys as the decoder writes a tag: decimal without leading zeros.
bool canonicalTag(const std::string& text, uint32_t& tag) {
    // Ten digits cannot overflow the 64-bit v. "0" passes, "07" does not.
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
    if (slots.empty()) return -1;
    size_t mask = slots.size() - 1;
    // Ends because indexNames leaves at least half the slots empty.
    for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
        int32_t f = slots[i];
        if (f < 0) return -1;
        if (fields[static_cast<size_t>(f)].name == name) return f;
    }
}

int CompiledMessage::fieldForTag(uint32_t tag) const {
    if (tag < smallTags.size()) return smallTags[tag];
    auto it = largeTags.find(tag);
    return it == largeTags.end() ? -1 : it->second;
}

void CompiledMessage::indexNames() {
    // A power of two, so size - 1 works as a mask; 5 fields give 16 slots.
    size_t size = 4;
    while (size < fields.size() * 2) size <<= 1;
    slots.assign(size, -1);
    for (size_t i = 0; i < fields.size(); ++i) {
        size_t s = nameHash(fields[i].name) & (size - 1);
        while (slots[s] >= 0) s = (s + 1) & (size - 1);
        slots[s] = static_cast<int32_t>(i);
    }
}

void CompiledMessage::indexTags(const nlohmann::ordered_json& tags) {
    for (const auto& [text, fieldName] : tags.items()) {
        uint32_t tag;
        if (!fieldName.is_string() || !canonicalTag(text, tag)) continue;
        int f = find(fieldName.get_ref<const std::string&>());
        if (f < 0) continue;
        if (tag < kSmallTags) {
            // Gaps become -1: tag 5 first makes six entries, 0 to 4 unknown.
            if (smallTags.size() <= tag) smallTags.resize(tag + 1, -1);
            smallTags[tag] = f;
        } else {
            largeTags[tag] = f;
        }
    }
}

}  // namespace zelua::gameserver
