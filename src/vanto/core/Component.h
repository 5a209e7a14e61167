#pragma once
#include <string>
#include <string_view>

#include "vanto/core/ObjectBase.h"

namespace vanto {

class CopyMap;
class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // False for a component that is on no scene object.
    bool CompareTag(std::string_view tag) const;
    // Defined in GameObject.h, which knows the scene object.
    template <class T>
    T* GetComponent() const;
    std::string ToString() const override;

protected:
    Component() : Object("") {}
    void DestroyNow() override;
    // Hook for the concrete kind: called once when the component is destroyed (before children go).
    virtual void OnComponentDestroyed() {}

    // Copying by GameObject::Instantiate; a kind that can be copied overrides both. AddCopyTo adds a
    // new component of exactly this kind to `target`; CopyFrom then takes the settings of `original`
    // (the same kind), with references to objects of the copied tree redirected through `map`, which
    // holds every copy by then. Listeners added at run time are not settings and stay behind.
    virtual Component* AddCopyTo(GameObject& target) const { return nullptr; }
    virtual void CopyFrom(const Component& original, const CopyMap& map) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Object;
    GameObject* gameObject_ = nullptr;
};

}  // namespace vanto
