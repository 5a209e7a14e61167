#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vanto/core/ObjectBase.h"
#include "vanto/core/ObjectCreator.h"
#include "vanto/core/Transform.h"

namespace vanto {

class RectTransform;

// Marks a component kind that works on a UI rectangle (graphics, masks, scroll views, layout): adding
// one to an object with a plain transform turns the transform into a rectangle first.
class RequiresRectTransform {};

class GameObject : public Object {
public:
    // Creates a scene object in the active scene, with a plain transform or a UI rectangle.
    static GameObject* Create(std::string name = "New Game Object");
    static GameObject* CreateUI(std::string name = "New Game Object");
    // An active scene object by name, or by path "a/b/c" from a root object.
    static GameObject* Find(std::string_view nameOrPath);
    // A copy of `original` with its components and children, in the active scene (under `parent` when
    // given). The copies keep their names and local values; with `worldPositionStays` the copy keeps
    // the original's world position instead. Components of a kind that cannot be copied are left out
    // with a warning. Hooks run once the whole copy exists, as for a template. Null for a destroyed one.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);

    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;
    // Turns a plain transform into a UI rectangle in place: parent, sibling place, children and local
    // values stay; the old transform reads as destroyed. Gives the existing rectangle when there is one.
    RectTransform* MakeRectTransform();
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    std::string sceneName() const;
    bool persistent() const;
    // The ObjectCreator mark current when the object was made.
    int creator() const { return creator_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        if constexpr (std::is_base_of_v<RequiresRectTransform, T>) MakeRectTransform();
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    std::vector<Component*> components() const;

    // Delivers a message to every behaviour of this object that registered the method; false if none.
    bool SendMessage(std::string_view method, const std::string& text);

protected:
    void DestroyNow() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Object;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::shared_ptr<Component> c);
    void RemoveComponent(Component* c);
    void SetActiveRecursive(bool wasActive);

    std::vector<std::shared_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    int sceneId_ = 0;
    int creator_ = ObjectCreator::Current();
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

}  // namespace vanto
