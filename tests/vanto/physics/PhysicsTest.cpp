/*
 * Checks 2D overlap queries and rigid body motion through the engine fixture. Box builds a game
 * object with a box collider, and the tests then query it with circles or advance time with Frames
 * and read the transform back. Gravity, scale and automatic simulation are static settings of
 * Physics2D, so SetUp puts them to known values before each test. Motion is compared within
 * tolerances because it comes from discrete steps.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Physics2D.h"
#include "vanto/physics/Rigidbody2D.h"

namespace {

using namespace vanto;

class PhysicsTest : public zelua_test::EngineTest {
protected:
    // The engine is set up by the base class first. The expected distances below rely on 1 unit
    // per meter and a gravity of 9.81.
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::set_gravity({0, -9.81f});
        Physics2D::set_unitsPerMeter(1);
        Physics2D::set_autoSimulation(true);
    }
    // The size is the full width and height, centred on the object: {10, 4} reaches 5 to each side
    // and 2 up and down.
    BoxCollider2D* Box(const char* name, Vector2 at, Vector2 size, int layer) {
        auto* go = GameObject::Create(name);
        go->set_layer(layer);
        go->transform()->set_position({at.x, at.y, 0});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->set_size(size);
        return box;
    }
    static int Hits(Vector2 p, float r, int mask) { return static_cast<int>(Physics2D::OverlapCircleAll(p, r, mask).size()); }
};

TEST_F(PhysicsTest, CircleOverlapHonoursLayersActivityAndShape) {
    auto* box = Box("board", {0, 0}, {10, 4}, 3);
    // The box spans x from -5 to 5 and y from -2 to 2. A circle at x 5.5 with radius 0.4 ends at
    // 5.1 and misses, while radius 0.6 ends at 4.9 and hits. Layer 3 answers to the mask bit 1 <<
    // 3 and not to 1 << 4.
    struct Case {
        Vector2 p;
        float r;
        int mask;
        int hits;
    } cases[] = {
        {{0, 0}, 0.1f, 1 << 3, 1},   {{0, 0}, 0.1f, 1 << 4, 0},      {{0, 0}, 0.1f, Physics2D::AllLayers, 1},
        {{4.9f, 0}, 0.1f, -1, 1},     {{5.5f, 0}, 0.4f, -1, 0},       {{5.5f, 0}, 0.6f, -1, 1},
        {{0, 2.5f}, 0.4f, -1, 0},     {{0, 2.5f}, 0.6f, -1, 1},
    };
    for (auto& c : cases) EXPECT_EQ(Hits(c.p, c.r, c.mask), c.hits) << c.p.x << "," << c.p.y << " r " << c.r;
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), box);

    // Disabling the collider and deactivating its object are tried one at a time, with the first
    // undone before the second, so each must hide the shape by itself.
    box->set_enabled(false);
    EXPECT_EQ(Hits({0, 0}, 0.1f, -1), 0);
    box->set_enabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_EQ(Hits({0, 0}, 0.1f, -1), 0);
    box->gameObject()->SetActive(true);
    // A moved transform moves the shape for the next query; a destroyed object leaves the world.
    box->transform()->set_position({100, 0, 0});
    EXPECT_EQ(Hits({0, 0}, 0.1f, -1), 0);
    EXPECT_EQ(Hits({100, 0}, 0.1f, -1), 1);
    Object::DestroyImmediate(box->gameObject());
    EXPECT_EQ(Hits({100, 0}, 0.1f, -1), 0);
}

TEST_F(PhysicsTest, ScaleAndParentMoveTheShape) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->set_localPosition({10, 0, 0});
    parent->transform()->set_localScale({2, 2, 1});
    auto* box = Box("child", {0, 0}, {2, 2}, 0);
    box->transform()->SetParent(parent->transform());
    box->transform()->set_localPosition({1, 0, 0});  // world x 12, half width 2
    // The right edge lies at 10 + 2 × 1 + 2 = 14. The tiny radius places the test points just
    // inside and just outside it.
    EXPECT_EQ(Hits({13.9f, 0}, 0.01f, -1), 1);
    EXPECT_EQ(Hits({14.1f, 0}, 0.01f, -1), 0);
}

TEST_F(PhysicsTest, DynamicBodiesFallAndWriteBackTheirTransform) {
    auto* box = Box("falling", {0, 0}, {1, 1}, 0);
    auto* rb = box->gameObject()->AddComponent<Rigidbody2D>();
    rb->set_useAutoMass(true);
    EXPECT_NEAR(rb->mass(), 1, 1e-4);  // area 1 × density 1
    box->set_size({2, 1});
    // Set again after the size change, and the mass read next follows the new area: 2 × 1 ×
    // density 1.
    rb->set_useAutoMass(true);
    EXPECT_NEAR(rb->mass(), 2, 1e-4);
    auto* still = Box("floor", {0, -100}, {10, 1}, 0);
    auto* slow = Box("slow", {5, 0}, {1, 1}, 0);
    auto* rbSlow = slow->gameObject()->AddComponent<Rigidbody2D>();
    // Half the gravity gives half the distance in the same time, which is checked against y / 2
    // below.
    rbSlow->set_gravityScale(0.5f);
    Frames(31);  // 1 s: 50 fixed steps
    float y = box->transform()->position().y;
    EXPECT_LT(y, -4);   // about −g/2 × t²
    EXPECT_GT(y, -5.5f);
    EXPECT_NEAR(slow->transform()->position().y, y / 2, 0.3f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.3f);
    // The floor has a collider but no Rigidbody2D, so gravity must not move it.
    EXPECT_EQ(still->transform()->position().y, -100);
    // A simulated-off body stays where it is.
    rb->set_simulated(false);
    Frames(10);
    EXPECT_EQ(box->transform()->position().y, y);
}

TEST_F(PhysicsTest, DragSlowsTheFall) {
    auto* free = Box("free", {0, 0}, {1, 1}, 0)->gameObject()->AddComponent<Rigidbody2D>();
    auto* damped = Box("damped", {5, 0}, {1, 1}, 0)->gameObject()->AddComponent<Rigidbody2D>();
    damped->set_drag(2);
    Frames(31);
    // Both velocities point down and are negative, so "less" means that the free body falls more
    // than 2 units per second faster.
    EXPECT_LT(free->velocity().y, damped->velocity().y - 2);
}

}  // namespace
