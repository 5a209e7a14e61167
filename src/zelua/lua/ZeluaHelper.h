#pragma once
// Type operations for scripts: generic list, dictionary and callback types over type objects, new
// instances of them, components by type, and callbacks bound to a named method.
#include <vector>

#include "vanto/core/Object.h"
#include "zelua/lua/Messenger.h"

namespace zelua::lua {

class ZeluaHelper {
  public:
    using TypeRef = zelua::lua::TypeRef;

    static vanto::Component* AddMissingComponent(vanto::GameObject* go, const TypeRef& cmpType);
    static TypeRef MakeGenericListType(const TypeRef& itemType);
    static TypeRef MakeGenericDictionaryType(const TypeRef& keyType, const TypeRef& valueType);
    // None, one, two and four parameters; any other count is refused (std::invalid_argument).
    static TypeRef MakeGenericActionType(const std::vector<TypeRef>& paramTypes);
    // None, one, two and three parameters of the framework's Callback family; any other count is refused.
    static TypeRef MakeGenericCallbackType(const std::vector<TypeRef>& paramTypes);
};

// ZeluaHelper and VantoEngineObjectExtention for scripts.
void RegisterHelperBindings(vanto::script::Registry& reg);
}  // namespace zelua::lua
