#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/core/Object.h"
#include "vanto/script/Bind.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;
using script::TypeRef;

void BindGameObject(Registry& reg) {
    reg.Class<GameObject, Object>("VantoEngine.GameObject")
        .StaticFunction("New",
                        [](std::optional<std::string> name) {
                            return GameObject::Create(name.value_or("New Game Object"));
                        },
                        {"name"})
        // The constructor form with the component types to add (RectTransform makes a UI object).
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a});
                        },
                        {"name", "component1"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b});
                        },
                        {"name", "component1", "component2"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b, TypeRef c) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b, c});
                        },
                        {"name", "component1", "component2", "component3"})
        .StaticFunction("New",
                        [](std::optional<std::string> name, TypeRef a, TypeRef b, TypeRef c, TypeRef d) {
                            return CreateWithComponents(name.value_or("New Game Object"), {a, b, c, d});
                        },
                        {"name", "component1", "component2", "component3", "component4"})
        .StaticFunction(
            "New",
            [](std::optional<std::string> name, TypeRef a, TypeRef b, TypeRef c, TypeRef d, TypeRef e) {
                return CreateWithComponents(name.value_or("New Game Object"), {a, b, c, d, e});
            },
            {"name", "component1", "component2", "component3", "component4", "component5"})
        .StaticFunction("Find", [](const std::string& name) { return GameObject::Find(name); }, {"name"})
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
