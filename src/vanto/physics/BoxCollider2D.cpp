/*
 * Turns a box size, the object's scale and the units-per-metre factor into a Box2D fixture. Size
 * changes only mark the shape dirty; the fixture is made when CreateFixture is called.
 */
#include "vanto/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "vanto/physics/PhysicsWorld2D.h"

namespace vanto {

void BoxCollider2D::CopyFrom(const Component& original, const CopyMap& map) {
    Collider2D::CopyFrom(original, map);
    set_size(static_cast<const BoxCollider2D&>(original).size_);
}

void BoxCollider2D::set_size(Vector2 s) {
    size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    MarkDirty();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body* body, Vector2 scale, float u) {
    // Box2D needs an area; a degenerate box keeps a sliver so that queries still find its place.
    constexpr float kMinHalf = 0.0005f;
    // SetAsBox takes half extents: size 2, scale 3 and u 1 give 3. The absolute value keeps a
    // mirrored scale from producing a negative extent.
    float hx = std::max(kMinHalf, std::abs(size_.x * scale.x) / 2 / u);
    float hy = std::max(kMinHalf, std::abs(size_.y * scale.y) / 2 / u);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, b2Vec2(offset().x * scale.x / u, offset().y * scale.y / u), 0);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density();
    def.isSensor = isTrigger();
    def.friction = 0.4f;
    // Box2D clones the shape, so the local one may go out of scope.
    return body->CreateFixture(&def);
}

}  // namespace vanto
