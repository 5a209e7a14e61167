#pragma once
// One member of a compiled schema: its key bytes, its value kind and the schema it nests.
#include <cstdint>
#include <string>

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

}  // namespace zelua::gameserver
