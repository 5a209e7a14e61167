/*
 * Adds, creates and finds components by the class table a script passes in. Binders fill a map
 * from class record to factory, and adding looks the factory up there. Searches need no factory:
 * they compare each component's runtime class with the wanted one and accept derived classes. The
 * map has no lock of its own, so registration has to finish before other threads use it.
 */
#include "vanto/scriptengine/ComponentTypes.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "vanto/core/Engine.h"
#include "vanto/script/ScriptError.h"

namespace vanto::scriptengine {

using script::ClassInfo;

namespace {
std::unordered_map<const ClassInfo*, ComponentFactory>& Factories() {
    // A function-local static is built on first use, so registration works whatever the order of
    // static initialization.
    static std::unordered_map<const ClassInfo*, ComponentFactory> f;
    return f;
}

// Turns a script's type argument into a class record that is never null, so callers can use it
// unchecked. A type object without a class record, unlike a missing one, is reported by name.
const ClassInfo* WantedClass(const script::TypeRef& type) {
    if (!type) throw script::ScriptError("type expected, got nil");
    if (!type->cls) throw script::ScriptError(type->name + " is not a component type");
    return type->cls;
}

bool IsOfClass(Component* c, const ClassInfo* want) {
    if (c->IsDestroyed()) return false;
    // Uses the runtime type of the object, not the static Component type, so the search starts
    // from the most derived class.
    const ClassInfo* dyn = script::Registry::Instance().Find(typeid(*c));
    if (!dyn) {
        // An unbound component still answers to the engine's own base classes.
        if (want == script::ClassSlot<Component>::info) return true;
        return want == script::ClassSlot<Behaviour>::info && dynamic_cast<Behaviour*>(c);
    }
    // The cast to void* yields the address of the complete object, which is the address that
    // matches dyn. Upcast then looks for want among its bases and gives null when there is none.
    return script::detail::Upcast(dyn, dynamic_cast<void*>(c), want) != nullptr;
}
}  // namespace

void RegisterComponentFactory(const ClassInfo* cls, ComponentFactory factory) {
    // A null class record means the factory was registered before its class was bound, which is a
    // mistake in the binder and not in a script.
    if (!cls) throw std::logic_error("component factory for a class that is not bound");
    // Assignment replaces an existing entry, so running a binder again is harmless to the map.
    Factories()[cls] = factory;
}

Component* AddComponentByType(GameObject* go, const script::TypeRef& type) {
    if (!go) throw script::ScriptError("the scene object is null");
    const ClassInfo* want = WantedClass(type);
    // Both transform classes are handled before the map lookup, since they change or belong to the
    // object's single transform instead of adding a component.
    if (want == script::ClassSlot<RectTransform>::info) return go->MakeRectTransform();
    if (want == script::ClassSlot<Transform>::info)
        throw script::ScriptError(
            want->fullName + " cannot be added as a component: a scene object has one transform (add " +
            script::ClassSlot<RectTransform>::info->fullName + " to make it a UI rectangle)");
    auto it = Factories().find(want);
    if (it == Factories().end())
        throw script::ScriptError(want->fullName + " cannot be added as a component");
    return it->second(go);
}

GameObject* CreateWithComponents(const std::string& name, const std::vector<script::TypeRef>& types) {
    bool ui = false;
    // This pass also decides whether a UI object is needed, which must be known before creation.
    // For RectTransform and Button, ui becomes true, CreateUI makes the object, and the second
    // loop adds just the Button.
    for (auto& t : types) {  // a bad type fails before anything is made
        const ClassInfo* cls = WantedClass(t);
        bool transform =
            cls == script::ClassSlot<RectTransform>::info || cls == script::ClassSlot<Transform>::info;
        if (!transform && !Factories().count(cls))
            throw script::ScriptError(cls->fullName + " cannot be added as a component");
        ui = ui || cls == script::ClassSlot<RectTransform>::info;
    }
    GameObject* go = ui ? GameObject::CreateUI(name) : GameObject::Create(name);
    for (auto& t : types) {
        // The object already has its transform, and passing a plain Transform on to
        // AddComponentByType would throw.
        if (t->cls == script::ClassSlot<RectTransform>::info || t->cls == script::ClassSlot<Transform>::info)
            continue;
        AddComponentByType(go, t);
    }
    return go;
}

Component* GetComponentByType(const GameObject* go, const script::TypeRef& type) {
    const ClassInfo* want = WantedClass(type);
    if (!go) return nullptr;
    for (Component* c : go->components())
        if (IsOfClass(c, want)) return c;
    return nullptr;
}

std::vector<Component*> GetComponentsByType(const GameObject* go, const script::TypeRef& type) {
    const ClassInfo* want = WantedClass(type);
    std::vector<Component*> out;
    if (!go) return out;
    for (Component* c : go->components())
        if (IsOfClass(c, want)) out.push_back(c);
    return out;
}

std::vector<Object*> FindObjectsByType(const script::TypeRef& type, bool includeInactive) {
    // Tested here as well because the next line reads type->cls before WantedClass gets a chance
    // to check.
    if (!type) throw script::ScriptError("type expected, got nil");
    // Scene objects are not components, so this type is collected directly and needs no component
    // match.
    const bool objects = type->cls == script::ClassSlot<GameObject>::info;
    const ClassInfo* want = objects ? nullptr : WantedClass(type);
    std::vector<Object*> out;
    Engine* engine = Engine::Current();
    if (!engine) return out;
    for (GameObject* go : engine->AllObjects()) {
        // Objects waiting to be destroyed are left out even with includeInactive, and so are such
        // components on live objects.
        if (go->IsPendingDestroy() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (objects) {
            out.push_back(go);
            continue;
        }
        for (Component* c : go->components())
            if (!c->IsPendingDestroy() && IsOfClass(c, want)) out.push_back(c);
    }
    return out;
}

Component* GetComponentInChildrenByType(const GameObject* go, const script::TypeRef& type,
                                        bool includeInactive) {
    if (!go || (!includeInactive && !go->activeInHierarchy())) return nullptr;
    // The object's own components win over those of its children, and each child's whole subtree
    // is searched before the next sibling.
    if (Component* c = GetComponentByType(go, type)) return c;
    for (Transform* child : go->transform()->children())
        if (Component* c = GetComponentInChildrenByType(child->gameObject(), type, includeInactive)) return c;
    return nullptr;
}

std::vector<Component*> GetComponentsInChildrenByType(const GameObject* go, const script::TypeRef& type,
                                                      bool includeInactive) {
    const ClassInfo* want = WantedClass(type);
    std::vector<Component*> out;
    std::vector<const GameObject*> stack;
    if (go) stack.push_back(go);
    while (!stack.empty()) {
        const GameObject* at = stack.back();
        stack.pop_back();
        // Skipping here also leaves the children off the stack, so an inactive object hides its
        // whole subtree.
        if (!includeInactive && !at->activeInHierarchy()) continue;
        for (Component* c : at->components())
            if (IsOfClass(c, want)) out.push_back(c);
        const auto& kids = at->transform()->children();
        // Pushed in reverse because the stack pops the last entry first: for children A and B, B
        // goes on before A, so A and its subtree are visited before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    return out;
}

}  // namespace vanto::scriptengine
