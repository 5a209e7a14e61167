/*
 * Answers a component's questions through the scene object that holds it, falling back to null,
 * false or its own name when there is none. Destruction runs the kind's hook first, then detaches.
 */
#include "vanto/core/Component.h"

#include "vanto/core/Debug.h"
#include "vanto/core/GameObject.h"

namespace vanto {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->tag() == tag; }

std::string Component::ToString() const { return gameObject_ ? gameObject_->name() : name(); }

void Component::DestroyNow() {
    if (destroyed_) return;
    // Once the scene object is itself marked destroyed this no longer refuses, so its own teardown
    // can pass.
    if (gameObject_ && gameObject_->transform() == this && !gameObject_->IsDestroyed()) {
        // A transform goes only with its scene object.
        Debug::LogError("Destroying the transform component is not permitted; destroy the scene object instead.");
        return;
    }
    OnComponentDestroyed();
    destroyed_ = true;
    if (gameObject_) gameObject_->RemoveComponent(this);
    DrawChanges::Note();
}

}  // namespace vanto
