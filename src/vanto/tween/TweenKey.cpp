/*
 * Builds keys from engine objects and compares keys; objects are held weakly, so a key does not
 * keep its object alive.
 */
#include "vanto/tween/TweenKey.h"

#include "vanto/core/Object.h"

namespace vanto {

TweenKey::TweenKey(const Object* o) {
    if (!o) return;
    std::shared_ptr<const Object> shared = o->shared_from_this();
    object_ = shared;
    v_ = std::weak_ptr<const void>(std::shared_ptr<const void>(shared));
    isObject_ = true;
}

bool TweenKey::IsDestroyedObject() const {
    if (!isObject_) return false;
    auto o = object_.lock();
    // An expired reference counts as destroyed, just like a live object flagged so.
    return !o || o->IsDestroyed();
}

bool TweenKey::operator==(const TweenKey& o) const {
    if (v_.index() != o.v_.index()) return false;
    if (auto* a = std::get_if<std::weak_ptr<const void>>(&v_)) {
        auto& b = std::get<std::weak_ptr<const void>>(o.v_);
        // Compares ownership, not locked pointers, so keys of two different expired objects still
        // differ.
        return !a->owner_before(b) && !b.owner_before(*a);
    }
    if (auto* a = std::get_if<double>(&v_)) return *a == std::get<double>(o.v_);
    if (auto* a = std::get_if<std::string>(&v_)) return *a == std::get<std::string>(o.v_);
    return true;  // both null
}

}  // namespace vanto
