/*
 * Mirrors rigid bodies and colliders into a Box2D world, steps it and copies the motion back to
 * the transforms. Components put themselves on two lists; Sync creates, updates or drops their
 * bodies and fixtures, and both Step and the overlap queries run it first so that they work on
 * current transforms. A fixture's user data holds its collider, which leads a query back to the
 * component. The settings are static and outlive an engine, while the world belongs to an engine
 * service and ends with it.
 */
#include "vanto/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"
#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Physics2D.h"
#include "vanto/physics/Rigidbody2D.h"

namespace vanto {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180;

struct Settings {
    Vector2 gravity{0, -9.81f};
    float unitsPerMeter = 1;
    bool autoSimulation = true;
};
Settings& settings() {
    static Settings s;
    return s;
}

class PhysicsService : public EngineService {
public:
    void OnShutdown() override {
        world.Shutdown();
        // From now on Get returns null, so components destroyed later don't reach for the dropped
        // world.
        alive = false;
    }
    PhysicsWorld2D world;
    bool alive = true;
};

class PhysicsDriver : public Behaviour {
protected:
    void FixedUpdate() override {
        if (!settings().autoSimulation) return;
        if (auto* w = PhysicsWorld2D::Get(false)) w->FixedStep(static_cast<float>(Time::fixedDeltaTime()));
    }
};

// The tolerance is absolute up to 1 and grows with the first value above that: 0.0001 at 0.5, but
// 0.05 at 500.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); }

}  // namespace

PhysicsWorld2D* PhysicsWorld2D::Get(bool create) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (auto* s = engine->GetService<PhysicsService>()) return s->alive ? &s->world : nullptr;
    if (!create) return nullptr;
    auto service = std::make_shared<PhysicsService>();
    // Added before the driver object is made, so a Get during that work finds this service instead
    // of starting a second one.
    engine->AddService(service);
    GameObject* go = GameObject::Create("[Physics2D]");
    // The driver must survive scene changes, or the fixed steps would stop with the scene that
    // happened to create it.
    Object::DontDestroyOnLoad(go);
    go->AddComponent<PhysicsDriver>();
    return &service->world;
}

float PhysicsWorld2D::upm() const { return settings().unitsPerMeter; }

float PhysicsWorld2D::WorldAngle(const Transform* t) {
    float a = 0;
    // An object at 30 degrees under a parent at 45 gives 75. The sum is not wrapped to 360, and x
    // and y rotations do not count.
    for (; t; t = t->parent()) a += t->localEulerAngles().z;
    return a;
}

void PhysicsWorld2D::Add(Rigidbody2D* rb) { bodies_.push_back(rb); }
void PhysicsWorld2D::Add(Collider2D* c) { colliders_.push_back(c); }

// Destroying a Box2D body frees its fixtures too, so the colliders must forget theirs first. A
// null fixture_ makes the next Sync build a new one.
void PhysicsWorld2D::DropFixturesOf(b2Body* body) {
    for (Collider2D* c : colliders_)
        if (c->fixture_ && c->fixture_->GetBody() == body) c->fixture_ = nullptr;
}

void PhysicsWorld2D::Remove(Rigidbody2D* rb) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    if (rb->body_ && world_) {
        DropFixturesOf(rb->body_);
        world_->DestroyBody(rb->body_);
    }
    rb->body_ = nullptr;
}

void PhysicsWorld2D::Remove(Collider2D* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    if (world_) {
        // The fixture goes before ownBody_, since it may sit on that very body and would be gone
        // with it.
        if (c->fixture_) c->fixture_->GetBody()->DestroyFixture(c->fixture_);
        if (c->ownBody_) world_->DestroyBody(c->ownBody_);
    }
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
}

void PhysicsWorld2D::Shutdown() {
    // The components can outlive the world, so their pointers are cleared before reset frees what
    // they point to.
    for (auto* rb : bodies_) rb->body_ = nullptr;
    for (auto* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    world_.reset();
}

void PhysicsWorld2D::PushTransform(b2Body* body, const Transform* t) {
    Vector3 p = t->position();
    float u = upm();
    float angle = WorldAngle(t) * kDegToRad;
    b2Vec2 bp = body->GetPosition();
    // Compared in transform units and radians. A match leaves the body alone, so positions that
    // Step has just written out are not pushed back with their rounding, which would also wake
    // sleeping bodies.
    if (Near(bp.x * u, p.x) && Near(bp.y * u, p.y) && Near(body->GetAngle(), angle)) return;
    body->SetTransform(b2Vec2(p.x / u, p.y / u), angle);
    body->SetAwake(true);
}

b2Body* PhysicsWorld2D::EnsureBody(Rigidbody2D* rb) {
    if (!rb->body_) {
        b2BodyDef def;
        Vector3 p = rb->transform()->position();
        def.position.Set(p.x / upm(), p.y / upm());
        def.angle = WorldAngle(rb->transform()) * kDegToRad;
        rb->body_ = world_->CreateBody(&def);
        // The definition keeps Box2D's default static type; Apply sets the real type, damping,
        // gravity scale and mass.
        rb->Apply();
    }
    return rb->body_;
}

b2Body* PhysicsWorld2D::EnsureOwnBody(Collider2D* c) {
    if (!c->ownBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vector3 p = c->transform()->position();
        def.position.Set(p.x / upm(), p.y / upm());
        def.angle = WorldAngle(c->transform()) * kDegToRad;
        c->ownBody_ = world_->CreateBody(&def);
    }
    return c->ownBody_;
}

void PhysicsWorld2D::ApplyMass(Rigidbody2D* rb) {
    b2Body* body = rb->body_;
    if (!body || body->GetType() != b2_dynamicBody) return;
    if (rb->useAutoMass_) {
        body->ResetMassData();
        return;
    }
    b2MassData md;
    body->GetMassData(&md);
    float target = rb->mass_ > 0 ? rb->mass_ : 1;
    // Inertia follows the mass: shapes of mass 2 and inertia 4 with a target of 5 give 10. Without
    // shape mass there is nothing to scale, and with inertia 0 the body does not turn under
    // torque.
    md.I = md.mass > 0 ? md.I * target / md.mass : 0;
    md.mass = target;
    body->SetMassData(&md);
}

void PhysicsWorld2D::Sync() {
    if (!world_) return;
    // Runs over a copy so that a change to the list meanwhile cannot invalidate the loop. Bodies
    // come first, so that the colliders below find theirs in place.
    for (Rigidbody2D* rb : std::vector<Rigidbody2D*>(bodies_)) {
        if (rb->IsDestroyed() || !rb->gameObject()) continue;
        b2Body* body = EnsureBody(rb);
        bool enabled = rb->simulated_ && rb->gameObject()->activeInHierarchy();
        if (body->IsEnabled() != enabled) body->SetEnabled(enabled);
        PushTransform(body, rb->transform());
    }
    for (Collider2D* c : std::vector<Collider2D*>(colliders_)) {
        if (c->IsDestroyed() || !c->gameObject()) continue;
        Rigidbody2D* rb = c->attachedRigidbody();
        bool wanted = c->isActiveAndEnabled();
        if (!wanted || rb) {
            // A fixture goes when its collider is off, or when it sits on another body than the
            // Rigidbody2D's, as after a Rigidbody2D was added to an object whose collider had a
            // static body.
            if (c->fixture_ && (!wanted || c->fixture_->GetBody() != rb->body_)) {
                b2Body* owner = c->fixture_->GetBody();
                owner->DestroyFixture(c->fixture_);
                c->fixture_ = nullptr;
                // Box2D recomputes a body's mass when it loses a fixture, so a fixed mass has to
                // be put back.
                for (auto* r : bodies_)
                    if (r->body_ == owner) ApplyMass(r);
            }
            // The fixture was removed above, so no pointer into this body is left.
            if (c->ownBody_) {
                world_->DestroyBody(c->ownBody_);
                c->ownBody_ = nullptr;
            }
            if (!wanted) continue;
        }
        b2Body* body = rb ? EnsureBody(rb) : EnsureOwnBody(c);
        if (!rb) PushTransform(body, c->transform());
        Vector3 ls = c->transform()->lossyScale();
        Vector2 scale{ls.x, ls.y};
        // A fixture's shape is built with the scale already applied, so a new scale calls for a
        // new fixture just as a new size does.
        if (c->fixture_ && (c->shapeDirty_ || !(scale == c->lastScale_))) {
            body->DestroyFixture(c->fixture_);
            c->fixture_ = nullptr;
        }
        if (!c->fixture_) {
            c->fixture_ = c->CreateFixture(body, scale, upm());
            c->fixture_->GetUserData().pointer = reinterpret_cast<uintptr_t>(c);
            c->shapeDirty_ = false;
            c->lastScale_ = scale;
            // Adding a fixture with density makes Box2D recompute the mass, which would replace a
            // fixed one.
            if (rb) ApplyMass(rb);
        }
    }
}

void PhysicsWorld2D::Step(float dt) {
    if (!world_ || dt <= 0) return;
    Sync();
    Vector2 g = settings().gravity;
    // Gravity is set in transform units: at 100 units per meter, -981 reaches Box2D as -9.81.
    world_->SetGravity(b2Vec2(g.x / upm(), g.y / upm()));
    // 8 velocity and 3 position iterations of the solver; more would make contacts stiffer at a
    // higher cost.
    world_->Step(dt, 8, 3);
    float u = upm();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        // Static and disabled bodies do not move in a step, so their transforms stay untouched.
        if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody || rb->IsDestroyed()) continue;
        Transform* t = rb->transform();
        Vector3 p = t->position();
        b2Vec2 bp = body->GetPosition();
        t->set_position({bp.x * u, bp.y * u, p.z});
        float parentAngle = t->parent() ? WorldAngle(t->parent()) : 0;
        Vector3 e = t->localEulerAngles();
        // Box2D holds the world angle and the transform a local one: a body at 75 degrees under a
        // parent at 45 gets 30.
        e.z = body->GetAngle() / kDegToRad - parentAngle;
        t->set_localEulerAngles(e);
    }
}

void PhysicsWorld2D::FixedStep(float dt) { Step(dt); }

namespace {

class Collector : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* f) override {
        fixtures.push_back(f);
        // True keeps the query going; false would end it at the first fixture.
        return true;
    }
    std::vector<b2Fixture*> fixtures;
};

bool Accept(Collider2D* c, int layerMask) {
    return c && !c->IsDestroyed() && c->isActiveAndEnabled() && LayerMask(layerMask).Contains(c->gameObject()->layer());
}

}  // namespace

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    if (!world_) return out;
    Sync();
    float u = upm();
    b2CircleShape circle;
    circle.m_p.Set(0, 0);
    // A negative radius counts as 0, which leaves a circle of a single point.
    circle.m_radius = std::max(0.0f, radius) / u;
    b2Transform xf(b2Vec2(point.x / u, point.y / u), b2Rot(0));
    b2AABB box;
    circle.ComputeAABB(&box, xf, 0);
    Collector collector;
    world_->QueryAABB(&collector, box);
    for (b2Fixture* f : collector.fixtures) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!Accept(c, layerMask)) continue;
        // The query goes by bounding boxes, which Box2D keeps slightly enlarged, so each candidate
        // is tested against its real shape.
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) continue;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPoint(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    if (!world_) return out;
    Sync();
    float u = upm();
    b2Vec2 p(point.x / u, point.y / u);
    b2AABB box;
    // A box without extent is enough to find candidates; TestPoint then decides.
    box.lowerBound = p;
    box.upperBound = p;
    Collector collector;
    world_->QueryAABB(&collector, box);
    for (b2Fixture* f : collector.fixtures) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (Accept(c, layerMask) && f->TestPoint(p) && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    }
    return out;
}

// ---- Physics2D ----

Vector2 Physics2D::gravity() { return settings().gravity; }
void Physics2D::set_gravity(Vector2 g) { settings().gravity = g; }
float Physics2D::unitsPerMeter() { return settings().unitsPerMeter; }
void Physics2D::set_unitsPerMeter(float u) {
    // Positions are divided by this value, so zero and negative ones are ignored and the old value
    // stays.
    if (u > 0) settings().unitsPerMeter = u;
}
bool Physics2D::autoSimulation() { return settings().autoSimulation; }
void Physics2D::set_autoSimulation(bool on) { settings().autoSimulation = on; }

void Physics2D::Simulate(float step) {
    // Creates the world if there is none yet, whereas the queries below then just return nothing.
    if (auto* w = PhysicsWorld2D::Get()) w->Step(step);
}

void Physics2D::SyncTransforms() {
    if (auto* w = PhysicsWorld2D::Get(false)) w->Sync();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    auto* w = PhysicsWorld2D::Get(false);
    return w ? w->OverlapCircle(point, radius, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    // Collects all hits to return one, so it costs as much as OverlapCircleAll.
    auto all = OverlapCircleAll(point, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    auto* w = PhysicsWorld2D::Get(false);
    return w ? w->OverlapPoint(point, layerMask) : std::vector<Collider2D*>{};
}

}  // namespace vanto
