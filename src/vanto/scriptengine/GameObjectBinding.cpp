/*
 * Exposes scene objects to scripts: creating and finding them, switching them on and off, and
 * adding or looking up components. A component type arrives as a TypeRef, and the lambdas hand it
 * with the raw object pointer to the ByType helpers, since a C++ template argument cannot be
 * chosen at run time. Omitted optional arguments get their defaults in the lambdas, before the
 * engine is called.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include <utility>

#include "vanto/core/GameObject.h"
#include "vanto/core/Transform.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;
using script::TypeRef;

namespace {

template <size_t>
using ComponentType = TypeRef;
// Script-side parameter names, picked by index. There must be an entry for each index used below,
// so allowing a sixth component needs a sixth name as well as another call in BindGameObject.
constexpr const char* kComponentNames[] = {"component1", "component2", "component3", "component4",
                                           "component5"};

// The constructor form with the component types to add (RectTransform makes a UI object).
template <size_t... I>
void AddNewWithComponents(script::ClassBuilder<GameObject>& b, std::index_sequence<I...>) {
    // Adds one overload of New per call. With I = 0, 1 the lambda takes a name and two TypeRefs,
    // and the names become name, component1, component2.
    b.StaticFunction("New",
                     [](std::optional<std::string> name, ComponentType<I>... types) {
                         // The braces gather the types into one list in argument order, so a
                         // single helper serves every count.
                         return CreateWithComponents(name.value_or("New Game Object"), {types...});
                     },
                     {"name", kComponentNames[I]...});
}

}  // namespace

void BindGameObject(Registry& reg) {
    // Kept in a variable because AddNewWithComponents takes the builder by reference and adds to
    // the same class.
    auto b = reg.Class<GameObject, Object>("VantoEngine.GameObject");
    b.StaticFunction(
        "New",
        [](std::optional<std::string> name) { return GameObject::Create(name.value_or("New Game Object")); },
        {"name"});
    // Five separate overloads, for one to five component types; the form above covers a name with
    // no types.
    AddNewWithComponents(b, std::make_index_sequence<1>{});
    AddNewWithComponents(b, std::make_index_sequence<2>{});
    AddNewWithComponents(b, std::make_index_sequence<3>{});
    AddNewWithComponents(b, std::make_index_sequence<4>{});
    AddNewWithComponents(b, std::make_index_sequence<5>{});
    b.StaticFunction("Find", [](const std::string& name) { return GameObject::Find(name); }, {"name"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive, {"value"})
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Property(
            "tag", [](Self<GameObject> g) { return g->tag(); },
            [](Self<GameObject> g, const std::string& t) { g->set_tag(t); })
        .Method("AddComponent", [](Self<GameObject> g, TypeRef t) { return AddComponentByType(g.p, t); },
                {"componentType"})
        .Method("GetComponent", [](Self<GameObject> g, TypeRef t) { return GetComponentByType(g.p, t); },
                {"type"})
        .Method("GetComponents", [](Self<GameObject> g, TypeRef t) { return GetComponentsByType(g.p, t); },
                {"type"})
        .Method("GetComponentInChildren",
                [](Self<GameObject> g, TypeRef t, std::optional<bool> inactive) {
                    // Inactive objects are left out unless the script asks for them; the plural
                    // form below has the same default.
                    return GetComponentInChildrenByType(g.p, t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .Method("GetComponentsInChildren",
                [](Self<GameObject> g, TypeRef t, std::optional<bool> inactive) {
                    return GetComponentsInChildrenByType(g.p, t, inactive.value_or(false));
                },
                {"type", "includeInactive"})
        .Method("SendMessage",
                [](Self<GameObject> g, const std::string& method, std::optional<std::string> text) {
                    return g->SendMessage(method, text.value_or(""));
                },
                {"methodName", "value"})
        .ResultOfTypeArgument("GetComponentsInChildren", 0)
        .ResultOfTypeArgument("AddComponent", 0)
        .ResultOfTypeArgument("GetComponent", 0)
        .ResultOfTypeArgument("GetComponents", 0)
        .ResultOfTypeArgument("GetComponentInChildren", 0);
}

}  // namespace vanto::scriptengine
