#pragma once
// 2D colliders: the shapes of a body. A collider whose object has no Rigidbody2D gets a static body
// of its own. Disabling the collider or deactivating its object takes it out of the world.
#include "vanto/core/Object.h"

class b2Fixture;
class b2Body;

namespace vanto {

class PhysicsWorld2D;
class Rigidbody2D;

class Collider2D : public Behaviour {
public:
    Collider2D();

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool t);
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 o);
    float density() const { return density_; }
    void set_density(float d);
    // The Rigidbody2D of the collider's object, or null.
    Rigidbody2D* attachedRigidbody() const;
    bool OverlapPoint(Vector2 point) const;

protected:
    void OnComponentDestroyed() override;
    void MarkDirty() { shapeDirty_ = true; }
    void CopyFrom(const Component& original, const CopyMap& map) override;

private:
    friend class PhysicsWorld2D;
    // Adds this collider's fixture to `body` (shape in the body's frame, scaled by `scale`).
    virtual b2Fixture* CreateFixture(b2Body* body, Vector2 scale, float unitsPerMeter) = 0;

    bool isTrigger_ = false;
    Vector2 offset_{};
    float density_ = 1;
    bool shapeDirty_ = true;
    Vector2 lastScale_{};
    b2Fixture* fixture_ = nullptr;  // owned by the world
    b2Body* ownBody_ = nullptr;     // the static body of a collider without a Rigidbody2D
};

}  // namespace vanto

#include "vanto/physics/BoxCollider2D.h"  // the shapes, for those who include the base
