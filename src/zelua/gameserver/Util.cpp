/*
 * Answers questions about schema types by exact, case-sensitive name; uInt64 and sInt64 count as
 * simple, yet typeMap gives them 2 like unknown names.
 */
#include "zelua/gameserver/Util.h"

namespace zelua::gameserver {

int Util::typeMap(std::string_view type) {
    if (type == "uInt32" || type == "int32" || type == "sInt32") return 0;
    if (type == "double") return 1;
    if (type == "float") return 5;
    return 2;
}

bool Util::isSimpleType(std::string_view type) {
    return type == "uInt32" || type == "sInt32" || type == "int32" || type == "uInt64" || type == "sInt64" ||
           type == "float" || type == "double";
}

}  // namespace zelua::gameserver
