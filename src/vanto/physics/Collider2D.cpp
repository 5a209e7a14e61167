/*
 * Colliders keep their settings here and leave the Box2D side to the physics world. Constructing
 * one registers it there; a setter stores its value and, where the shape or mass depends on it,
 * marks the collider dirty, so that the world's next Sync calls CreateFixture again. Destroying
 * the component takes it off the world's list.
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
    if (auto* w = PhysicsWorld2D::Get(false)) w->Remove(this);
    fixture_ = nullptr;
    ownBody_ = nullptr;
}

void Collider2D::CopyFrom(const Component& original, const CopyMap& map) {
    Behaviour::CopyFrom(original, map);
    const auto& o = static_cast<const Collider2D&>(original);
    set_isTrigger(o.isTrigger_);
    set_offset(o.offset_);
    set_density(o.density_);
}

void BoxCollider2D::CopyFrom(const Component& original, const CopyMap& map) {
    Collider2D::CopyFrom(original, map);
    set_size(static_cast<const BoxCollider2D&>(original).size_);
}

void Collider2D::set_isTrigger(bool t) {
    isTrigger_ = t;
    // The sensor flag can change on a live fixture, so unlike offset, size and density it needs no
    // rebuild.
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
    return rb && !rb->IsPendingDestroy() ? rb : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    auto* w = PhysicsWorld2D::Get(false);
    if (!w) return false;
    // -1 has every layer bit set, so only activity and the shape itself decide.
    auto hits = w->OverlapPoint(point, -1);
    return std::find(hits.begin(), hits.end(), this) != hits.end();
}

void BoxCollider2D::set_size(Vector2 s) {
    size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    MarkDirty();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body* body, Vector2 scale, float u) {
    // Box2D needs an area; a degenerate box keeps a sliver so that queries still find its place.
    constexpr float kMinHalf = 0.0005f;
    // Scale may be negative, hence the absolute value. Size 2, scale -1.5 and u 100 give a half
    // width of 0.015.
    float hx = std::max(kMinHalf, std::abs(size_.x * scale.x) / 2 / u);
    float hy = std::max(kMinHalf, std::abs(size_.y * scale.y) / 2 / u);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, b2Vec2(offset().x * scale.x / u, offset().y * scale.y / u), 0);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density();
    def.isSensor = isTrigger();
    def.friction = 0.4f;
    return body->CreateFixture(&def);
}

}  // namespace vanto
