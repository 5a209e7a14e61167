#pragma once
// The factories that add template components by type name; modules register theirs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/assets/TemplateContext.h"
#include "vanto/assets/TemplateFields.h"

namespace vanto {

class GameObject;

// Adds and fills one component on `go` from its template fields.
using ComponentFactory =
    std::function<void(GameObject& go, const TemplateFields& fields, const TemplateContext& context)>;

class ComponentRegistry {
  public:
    // Replaces a factory of the same name.
    static void Register(std::string typeName, ComponentFactory factory);
    static void Unregister(std::string_view typeName);
    static bool Has(std::string_view typeName);
    static const ComponentFactory* Find(std::string_view typeName);
    // Every registered type name, in name order.
    static std::vector<std::string> Names();
};

}  // namespace vanto
