/*
 * Builds the two errors that a dynamic call of a listener ends in, both as std::invalid_argument.
 */
#include "zelua/lua/Callback.h"

#include <stdexcept>
#include <string>

#include "zelua/lua/ScriptValue.h"

namespace zelua::lua::detail {

void ThrowArgumentType(size_t index, const TypeRef& want, const std::any& got) {
    // The position is printed one-based: index 0 reads "(argument 1)".
    throw std::invalid_argument("Object of type '" + AnyTypeName(got) + "' cannot be converted to type '" +
                                (want ? want->name : std::string("?")) + "' (argument " +
                                std::to_string(index + 1) + ").");
}

void ThrowParameterCount() {
    throw std::invalid_argument("Parameter count mismatch.");
}

}  // namespace zelua::lua::detail
