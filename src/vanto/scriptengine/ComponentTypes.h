#pragma once
// Components by type object: scripts add and look up components with a class table
// (`go:AddComponent(VantoEngine.UI.Button)`). A bound component class becomes addable once its factory
// is registered here, next to its binding.
#include "vanto/core/Object.h"
#include "vanto/script/Bind.h"

namespace vanto::scriptengine {

using ComponentFactory = Component* (*)(GameObject*);

void RegisterComponentFactory(const script::ClassInfo* cls, ComponentFactory factory);
// Bind T first (its class must be known to the registry).
template <class T>
void AddComponentFactory() {
    RegisterComponentFactory(script::ClassSlot<T>::info,
                             [](GameObject* go) -> Component* { return go->AddComponent<T>(); });
}

// Throws the script error for a type that is not an addable component class. RectTransform turns
// a plain transform into a UI rectangle in place (the existing rectangle when there is one).
Component* AddComponentByType(GameObject* go, const script::TypeRef& type);
// A new scene object with the components of the given types, in order; with RectTransform among them
// it is a UI object from the start.
GameObject* CreateWithComponents(const std::string& name, const std::vector<script::TypeRef>& types);
// The first live component that is of the type (or derived from it), or null.
Component* GetComponentByType(const GameObject* go, const script::TypeRef& type);
std::vector<Component*> GetComponentsByType(const GameObject* go, const script::TypeRef& type);
Component* GetComponentInChildrenByType(const GameObject* go, const script::TypeRef& type,
                                        bool includeInactive);
// Every live scene object (for the scene-object type) or component of the type in the loaded scenes, in
// creation order; inactive ones only with `includeInactive`.
std::vector<Object*> FindObjectsByType(const script::TypeRef& type, bool includeInactive);
// Every such component of the object and its children, depth first in sibling order.
std::vector<Component*> GetComponentsInChildrenByType(const GameObject* go, const script::TypeRef& type,
                                                      bool includeInactive);

}  // namespace vanto::scriptengine
