#pragma once
// Internal: the Box2D world of the running engine and the bookkeeping between components and bodies.
// Included only by the physics module's own sources.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "vanto/core/Math.h"

namespace vanto {

class Rigidbody2D;
class Collider2D;
class Transform;

class PhysicsWorld2D {
public:
    // The running engine's world; created on first use when `create` (null without an engine, or
    // once the engine is shutting down).
    static PhysicsWorld2D* Get(bool create = true);

    void Add(Rigidbody2D* rb);
    void Remove(Rigidbody2D* rb);
    void Add(Collider2D* c);
    void Remove(Collider2D* c);

    void Sync();
    void Step(float dt);
    void FixedStep(float dt);
    std::vector<Collider2D*> OverlapCircle(Vector2 point, float radius, int layerMask);
    std::vector<Collider2D*> OverlapPoint(Vector2 point, int layerMask);
    // Detaches every component and drops the Box2D world (engine shutdown).
    void Shutdown();

    b2World* world() { return world_.get(); }
    float upm() const;
    static float WorldAngle(const Transform* t);  // degrees

private:
    b2Body* EnsureBody(Rigidbody2D* rb);
    b2Body* EnsureOwnBody(Collider2D* c);
    void ApplyMass(Rigidbody2D* rb);
    void PushTransform(b2Body* body, const Transform* t);
    void DropFixturesOf(b2Body* body);

    std::unique_ptr<b2World> world_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
};

}  // namespace vanto
