#pragma once
// A 2D rigid body: moves its scene object under the world's forces; the colliders of the same object
// are its shapes.
#include "vanto/core/Object.h"

class b2Body;

namespace vanto {

class PhysicsWorld2D;

// Numbering as the usual engine's.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Component {
public:
    Rigidbody2D();

    RigidbodyType2D bodyType() const { return bodyType_; }
    void set_bodyType(RigidbodyType2D t);
    // Computed from the colliders' areas and densities while `useAutoMass`; setting it turns that off.
    float mass() const;
    void set_mass(float m);
    bool useAutoMass() const { return useAutoMass_; }
    void set_useAutoMass(bool on);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    float gravityScale() const { return gravityScale_; }
    void set_gravityScale(float g);
    bool simulated() const { return simulated_; }
    void set_simulated(bool on);

    // World units per second; degrees per second.
    Vector2 velocity() const;
    void set_velocity(Vector2 v);
    float angularVelocity() const;
    void set_angularVelocity(float degreesPerSecond);
    Vector2 position() const;
    float rotation() const;  // degrees
    void AddForce(Vector2 force);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();

protected:
    void OnComponentDestroyed() override;
    // The settings; the motion (velocity, sleep) starts afresh.
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<Rigidbody2D>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

private:
    friend class PhysicsWorld2D;
    void Apply();  // settings → body

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    bool simulated_ = true;
    b2Body* body_ = nullptr;  // owned by the world
};

}  // namespace vanto
