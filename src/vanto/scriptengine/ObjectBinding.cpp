/*
 * Exposes the base object type to scripts, with naming, destruction, copying and search by type.
 * Both Instantiate overloads end in InstantiateObject, which looks at the real type of the
 * original and picks the way to copy it. Failures a script can cause are raised there as
 * ScriptError.
 */
#include "vanto/scriptengine/EngineClassBindings.h"

#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/core/Component.h"
#include "vanto/core/GameObject.h"
#include "vanto/core/Transform.h"
#include "vanto/script/Bind.h"
#include "vanto/script/ScriptError.h"
#include "vanto/scriptengine/ComponentTypes.h"

namespace vanto::scriptengine {

using script::Registry;
using script::Self;
using script::TypeRef;

namespace {

// Object.Instantiate: a scene object, a component (the copy's component of the same place comes
// back) or an object template.
Object* InstantiateObject(Object* original, Transform* parent, bool worldPositionStays) {
    // Checked first, because the error at the end reads the original's name.
    if (!original) throw script::ScriptError("The Object you want to instantiate is null.");
    // A template has no world position of its own: its root's local values are kept either way.
    if (auto* tmpl = dynamic_cast<GameObjectTemplate*>(original)) return tmpl->Instantiate(parent);
    // The copy is a whole scene object; parent and worldPositionStays are left to
    // GameObject::Instantiate.
    if (auto* go = dynamic_cast<GameObject*>(original))
        return GameObject::Instantiate(*go, parent, worldPositionStays);
    // A component cannot be copied alone: its whole object is copied, then the matching component
    // is looked up in the copy.
    if (auto* c = dynamic_cast<Component*>(original)) {
        GameObject* from = c->gameObject();
        if (!from) throw script::ScriptError("the component is on no scene object");
        GameObject* copy = GameObject::Instantiate(*from, parent, worldPositionStays);
        if (!copy) return nullptr;
        // The transform has a direct accessor, so no search is needed.
        if (c == from->transform()) return copy->transform();
        auto originals = from->components();
        auto copies = copy->components();
        // Same kind, same rank among the components of that kind.
        int rank = 0;
        // Counts the components of exactly the same type that come before c. For A, B, A with c as
        // the last, rank becomes 1.
        for (Component* o : originals) {
            if (o == c) break;
            if (typeid(*o) == typeid(*c)) ++rank;
        }
        // The rank drops only on a type match, as && stops early otherwise. With rank 1, the first
        // A lowers it to 0 and the second A is returned.
        for (Component* k : copies)
            if (typeid(*k) == typeid(*c) && rank-- == 0) return k;
        return nullptr;  // its kind cannot be copied (logged)
    }
    throw script::ScriptError(original->name() + " cannot be instantiated");
}

}  // namespace

void BindObject(Registry& reg) {
    reg.Class<Object>("VantoEngine.Object")
        .Property(
            "name", [](Self<Object> o) { return o->name(); },
            [](Self<Object> o, const std::string& n) { o->set_name(n); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Method("ToString", &Object::ToString)
        .StaticFunction("Destroy",
                        [](Object* o, std::optional<double> delay) { Object::Destroy(o, delay.value_or(0)); },
                        {"obj", "t"})
        .StaticFunction("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); }, {"obj"})
        .StaticFunction("DontDestroyOnLoad",
                        [](Object* o) {
                            // A null target is ignored without an error.
                            if (o) Object::DontDestroyOnLoad(o);
                        },
                        {"target"})
        // A template gives its root scene object; anything else a copy of its own kind.
        .StaticFunction(
            "Instantiate",
            [](GameObjectTemplate& original, std::optional<Transform*> parent, std::optional<bool> stays) {
                // The cast is valid because a template original takes the first branch of
                // InstantiateObject, which returns the root object.
                return static_cast<GameObject*>(
                    InstantiateObject(&original, parent.value_or(nullptr), stays.value_or(false)));
            },
            {"original", "parent", "worldPositionStays"})
        .StaticFunction("Instantiate",
                        [](Object* original, std::optional<Transform*> parent, std::optional<bool> stays) {
                            // Without a parent the copy gets a null one, and worldPositionStays
                            // defaults to false.
                            return InstantiateObject(original, parent.value_or(nullptr),
                                                     stays.value_or(false));
                        },
                        {"original", "parent", "worldPositionStays"})
        .StaticFunction("FindObjectsOfType",
                        [](TypeRef type, std::optional<bool> includeInactive) {
                            return FindObjectsByType(type, includeInactive.value_or(false));
                        },
                        {"type", "includeInactive"})
        .ResultOfTypeArgument("Instantiate", 0)
        .ResultOfTypeArgument("FindObjectsOfType", 0);
}

}  // namespace vanto::scriptengine
