#pragma once
// A schema set compiled once, when the handshake reply arrives: every message schema becomes a table of
// fields (key bytes, value kind, nested schema) with an index by name for encoding and by tag for
// decoding, so no message pays for reading the schemas' JSON again.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zelua::gameserver {

struct CompiledMessage;

struct CompiledField {
    enum class Option : uint8_t { required, optional, repeated, other };
    enum class Kind : uint8_t {
        uInt32,
        sInt32,     // "sInt32" and "int32"
        float32,
        float64,
        string,
        valueless,  // "uInt64", "sInt64": neither written nor read
        message,    // a nested schema that was found
        unknown,    // a type naming no schema: the key is written, no value
    };

    std::string name;
    std::string jsonKey;  // the name as a JSON member key, quoted and followed by ":"
    std::string type;
    Option option = Option::other;
    Kind kind = Kind::unknown;
    bool packed = false;  // a simple type: repeated values go behind one key and an element count
    uint8_t keyLength = 0;
    uint8_t key[5]{};
    const CompiledMessage* nested = nullptr;
    // The schema the check holds a present optional or repeated member to: the type's schema, even
    // for a type that is encoded as a number or a string.
    const CompiledMessage* checkSchema = nullptr;
    // A field whose "type" or "tag" is malformed: every use of it fails with this text.
    std::string error;
};

struct CompiledMessage {
    std::vector<CompiledField> fields;  // in the schema's member order
    std::vector<uint16_t> required;     // indexes of the required fields

    // The field of that name, or -1.
    int find(std::string_view name) const;
    // The field "__tags" names for a tag, or -1.
    int fieldForTag(uint32_t tag) const;

  private:
    friend class SchemaSet;
    std::vector<int32_t> slots;  // open addressing over field indexes, -1 empty
    std::vector<int32_t> smallTags;  // tag → field for tags below its size
    std::unordered_map<uint32_t, int32_t> largeTags;
};

class SchemaSet {
  public:
    explicit SchemaSet(const nlohmann::ordered_json& protos);
    SchemaSet(const SchemaSet&) = delete;
    SchemaSet& operator=(const SchemaSet&) = delete;

    // The route's schema, or null.
    const CompiledMessage* route(std::string_view name) const;
    // Some field of some schema is malformed.
    bool hasMalformedField() const { return malformed; }

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::deque<CompiledMessage> messages;  // stable addresses for the nested pointers
    std::unordered_map<std::string, const CompiledMessage*, Hash, std::equal_to<>> routes;
    bool malformed = false;
};

}  // namespace zelua::gameserver
