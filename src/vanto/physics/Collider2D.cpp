/*
 * Ties a collider component to the physics world: it registers on construction and leaves on
 * destruction. Setters store the value and, where the shape is concerned, mark it dirty for the
 * world to pick up later.
 */
#include "vanto/physics/Collider2D.h"

#include <algorithm>

#include "vanto/physics/PhysicsWorld2D.h"
#include "vanto/physics/Rigidbody2D.h"

namespace vanto {

Collider2D::Collider2D() {
    if (auto* w = PhysicsWorld2D::Get()) w->Add(this);
}

void Collider2D::OnComponentDestroyed() {
    Behaviour::OnComponentDestroyed();
    // Asks without creating, so that tearing down a collider never brings a new world into being.
    if (auto* w = PhysicsWorld2D::Get(false)) w->Remove(this);
    fixture_ = nullptr;
    ownBody_ = nullptr;
}

void Collider2D::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const Collider2D&>(original);
    // Goes through the setters so that the copy is marked dirty and its density clamped.
    set_isTrigger(o.isTrigger_);
    set_offset(o.offset_);
    set_density(o.density_);
}

void Collider2D::set_isTrigger(bool t) {
    isTrigger_ = t;
    // A sensor flag can change on the live fixture, so no rebuild is requested.
    if (fixture_) fixture_->SetSensor(t);
}

void Collider2D::set_offset(Vector2 o) {
    offset_ = o;
    MarkDirty();
}

void Collider2D::set_density(float d) {
    density_ = std::max(0.0f, d);
    MarkDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    auto* rb = GetComponent<Rigidbody2D>();
    // A body waiting to be destroyed already counts as absent.
    return rb && !rb->IsPendingDestroy() ? rb : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    auto* w = PhysicsWorld2D::Get(false);
    if (!w) return false;
    // The mask -1 has every bit set, so the object's layer does not matter.
    auto hits = w->OverlapPoint(point, -1);
    return std::find(hits.begin(), hits.end(), this) != hits.end();
}

}  // namespace vanto
