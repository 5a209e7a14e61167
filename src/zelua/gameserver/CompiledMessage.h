#pragma once
// One message schema as a table of fields, indexed by name for encoding and by tag for decoding.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zelua/gameserver/CompiledField.h"

namespace zelua::gameserver {

struct CompiledMessage {
    std::vector<CompiledField> fields;  // in the schema's member order
    std::vector<uint16_t> required;     // indexes of the required fields

    // The field of that name, or -1.
    int find(std::string_view name) const;
    // The field "__tags" names for a tag, or -1.
    int fieldForTag(uint32_t tag) const;

  private:
    friend class SchemaSet;
    // The lookup tables, built once the fields are in place.
    void indexNames();
    void indexTags(const nlohmann::ordered_json& tags);

    std::vector<int32_t> slots;  // open addressing over field indexes, -1 empty
    std::vector<int32_t> smallTags;  // tag → field for tags below its size
    std::unordered_map<uint32_t, int32_t> largeTags;
};

}  // namespace zelua::gameserver
