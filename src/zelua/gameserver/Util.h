#pragma once
// Type tables of the schema codec.
#include <string_view>

namespace zelua::gameserver {

class Util {
  public:
    // Wire type of a field type: 0 varint, 1 eight bytes, 5 four bytes, 2 length-prefixed (strings,
    // nested messages and every other name).
    static int typeMap(std::string_view type);
    // Types whose repeated fields are packed behind one key and an element count.
    static bool isSimpleType(std::string_view type);
    // The 64-bit types have no value encoding: their values are neither written nor read.
    static bool isValueless(std::string_view type) { return type == "uInt64" || type == "sInt64"; }
};

}  // namespace zelua::gameserver
