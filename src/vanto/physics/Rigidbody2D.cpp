/*
 * Keeps a rigid body's settings in the component and hands them to its Box2D body. Setters store
 * the value and call Apply, which does nothing until the world's Sync has created the body;
 * creating it runs Apply again, so early settings are not lost. Motion lives in the Box2D body
 * alone, which is why setting a velocity or adding a force runs Sync first.
 */
#include "vanto/physics/Rigidbody2D.h"

#include "vanto/physics/PhysicsWorld2D.h"

namespace vanto {

namespace {
constexpr float kRadToDeg = 180 / 3.14159265358979f;
}

Rigidbody2D::Rigidbody2D() {
    if (auto* w = PhysicsWorld2D::Get()) w->Add(this);
}

void Rigidbody2D::OnComponentDestroyed() {
    if (auto* w = PhysicsWorld2D::Get(false)) w->Remove(this);
    body_ = nullptr;
}

void Rigidbody2D::Apply() {
    if (!body_) return;
    b2BodyType t = bodyType_ == RigidbodyType2D::Static      ? b2_staticBody
                   : bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_dynamicBody;
    if (body_->GetType() != t) body_->SetType(t);
    body_->SetLinearDamping(drag_);
    body_->SetAngularDamping(angularDrag_);
    body_->SetGravityScale(gravityScale_);
    // Has to follow SetType, which makes Box2D recompute the mass from the shapes. With a fixed
    // mass the inertia is scaled along: shapes of mass 4 and inertia 2 with mass_ 1 give 0.5.
    if (t == b2_dynamicBody) {
        if (useAutoMass_) {
            body_->ResetMassData();
        } else {
            b2MassData md;
            body_->GetMassData(&md);
            float target = mass_ > 0 ? mass_ : 1;
            md.I = md.mass > 0 ? md.I * target / md.mass : 0;
            md.mass = target;
            body_->SetMassData(&md);
        }
    }
}

void Rigidbody2D::CopyFrom(const Component& original, const CopyMap&) {
    const auto& o = static_cast<const Rigidbody2D&>(original);
    set_bodyType(o.bodyType_);
    set_useAutoMass(o.useAutoMass_);
    // set_mass would switch an automatic mass off again.
    if (!o.useAutoMass_) set_mass(o.mass_);
    set_drag(o.drag_);
    set_angularDrag(o.angularDrag_);
    set_gravityScale(o.gravityScale_);
    set_simulated(o.simulated_);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
    bodyType_ = t;
    Apply();
}

float Rigidbody2D::mass() const {
    // Until there is a body, an automatic mass is unknown and the stored number stands in for it.
    if (body_ && useAutoMass_) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::set_mass(float m) {
    // A mass of zero or less becomes a tiny positive one.
    mass_ = m > 0 ? m : 0.0001f;
    useAutoMass_ = false;
    Apply();
}

void Rigidbody2D::set_useAutoMass(bool on) {
    useAutoMass_ = on;
    if (auto* w = PhysicsWorld2D::Get(false)) w->Sync();  // the mass needs the colliders' shapes
    Apply();
}

void Rigidbody2D::set_drag(float d) {
    drag_ = d < 0 ? 0 : d;
    Apply();
}

void Rigidbody2D::set_angularDrag(float d) {
    angularDrag_ = d < 0 ? 0 : d;
    Apply();
}

void Rigidbody2D::set_gravityScale(float g) {
    gravityScale_ = g;
    Apply();
}

void Rigidbody2D::set_simulated(bool on) {
    simulated_ = on;
    // The same condition as in Sync, applied at once; a body not created yet gets its state there.
    if (body_) body_->SetEnabled(on && gameObject() && gameObject()->activeInHierarchy());
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    auto* w = PhysicsWorld2D::Get(false);
    float u = w ? w->upm() : 1;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x * u, v.y * u};
}

void Rigidbody2D::set_velocity(Vector2 v) {
    auto* w = PhysicsWorld2D::Get(false);
    if (!w) return;
    w->Sync();
    // At 100 units per meter, 300 units per second reach Box2D as 3.
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x / w->upm(), v.y / w->upm()));
}

float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0; }

void Rigidbody2D::set_angularVelocity(float dps) {
    if (auto* w = PhysicsWorld2D::Get(false)) w->Sync();
    if (body_) body_->SetAngularVelocity(dps / kRadToDeg);
}

Vector2 Rigidbody2D::position() const {
    if (!body_) {
        Vector3 p = transform() ? transform()->position() : Vector3{};
        return {p.x, p.y};
    }
    auto* w = PhysicsWorld2D::Get(false);
    float u = w ? w->upm() : 1;
    return {body_->GetPosition().x * u, body_->GetPosition().y * u};
}

float Rigidbody2D::rotation() const {
    // The body's angle is not wrapped, so after two full turns it reads 720.
    return body_ ? body_->GetAngle() * kRadToDeg : PhysicsWorld2D::WorldAngle(transform());
}

void Rigidbody2D::AddForce(Vector2 force) {
    auto* w = PhysicsWorld2D::Get(false);
    if (!w) return;
    w->Sync();
    // The force acts at the centre of mass and so causes no spin; true wakes a sleeping body,
    // which would otherwise ignore it.
    if (body_) body_->ApplyForceToCenter(b2Vec2(force.x / w->upm(), force.y / w->upm()), true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

}  // namespace vanto
