/*
 * Binds the component base class, whose lookups start from the scene object the component sits on.
 * Each one passes that object and the type argument to the free functions in ComponentTypes, so
 * the matching rules are the same as for other callers of those functions. Bad type arguments
 * raise a script error there, not here.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Component.h"
#include "vanto/core/GameObject.h"
#include "vanto/core/Transform.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;
using script::TypeRef;

void BindComponent(Registry& reg) {
    reg.Class<Component, Object>("VantoEngine.Component")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Method("CompareTag",
                [](Self<const Component> c, const std::string& tag) { return c->CompareTag(tag); }, {"tag"})
        .Method("GetComponent",
                [](Self<Component> c, TypeRef t) { return GetComponentByType(c->gameObject(), t); }, {"type"})
        .Method("GetComponentInChildren",
                [](Self<Component> c, TypeRef t, std::optional<bool> inactive) {
                    // includeInactive defaults to false, in which case an inactive starting object
                    // gives null without a look at its children.
                    return GetComponentInChildrenByType(c->gameObject(), t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .Method("GetComponentsInChildren",
                [](Self<Component> c, TypeRef t, std::optional<bool> inactive) {
                    // With the same default, an inactive starting object gives an empty list, and
                    // inactive children are skipped with their subtrees.
                    return GetComponentsInChildrenByType(c->gameObject(), t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .ResultOfTypeArgument("GetComponent", 0)
        .ResultOfTypeArgument("GetComponentInChildren", 0)
        .ResultOfTypeArgument("GetComponentsInChildren", 0);
}

}  // namespace vanto::scriptengine
