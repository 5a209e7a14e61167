/*
 * Sets up boards and screws in a live engine and checks how a board configures its own object,
 * where the screw it creates ends up, and which other boards count as covering that screw. Boards
 * come from the fixture's Board helper, and a test runs a frame before it reads what the board has
 * set up. CreateNail then hands the screw a set of covering layers, which CheckOverLap combines
 * with the boards' positions and masks. Gravity is static state, so SetUp switches it off and
 * TearDown sets it back.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/physics/Collider2D.h"
#include "vanto/physics/Rigidbody2D.h"
#include "zelua/ui/Nail.h"
#include "zelua/ui/Wood.h"

namespace {

using namespace vanto;
using zelua::ui::Nail;
using zelua::ui::Wood;

class ScrewPuzzleTest : public zelua_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Nail::RegisterTemplateFactory();
        Physics2D::set_gravity({0, 0});  // boards stay where the test puts them
        nailTemplate_ = GameObjectTemplate::Parse(
            "nail", R"({"name": "Nail", "rect": {"sizeDelta": [20, 20]},
                       "components": [{"type": "Nail", "m_Radius": 5, "m_Type": 3}]})").value_or(nullptr);
        ASSERT_TRUE(nailTemplate_);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Physics2D::set_gravity({0, -9.81f});
    }
    // A board with its rectangle, collider and body, started.
    Wood* Board(const char* name, int layerMask, Vector2 at, Vector2 size = {200, 100}) {
        auto* go = GameObject::CreateUI(name);
        go->rectTransform()->set_sizeDelta(size);
        go->transform()->set_position({at.x, at.y, 0});
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<Rigidbody2D>();
        auto* wood = go->AddComponent<Wood>();
        // A bit mask, not a layer number. Setting it after AddComponent is early enough, because
        // the tests look at the resulting layer only after a frame has run.
        wood->m_Layer = layerMask;
        wood->m_NailPrefab = nailTemplate_;
        return wood;
    }
    std::shared_ptr<GameObjectTemplate> nailTemplate_;
};

TEST_F(ScrewPuzzleTest, BoardSetUp) {
    struct Case {
        // The lowest set bit gives the layer: 0b1100 has bits 2 and 3 and yields 2. The sign bit
        // counts like the others, and an empty mask falls back to layer 0.
        int mask, layer;
    } cases[] = {{1 << 3, 3}, {0b1100, 2}, {1 << 31, 31}, {0, 0}};
    for (auto& c : cases) {
        Wood* w = Board("board", c.mask, {0, 0});
        Frames(1);
        EXPECT_EQ(w->gameObject()->layer(), c.layer) << c.mask;
    }
    Wood* w = Board("sized", 1, {0, 0}, {200, 100});
    Frames(1);
    // The collider is 3 units smaller than the rectangle in each direction: 200 x 100 becomes 197
    // x 97.
    EXPECT_EQ(w->GetComponent<BoxCollider2D>()->size(), Vector2(197, 97));
    auto* rb = w->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.3f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 1);
    EXPECT_TRUE(rb->useAutoMass());
    // 197 x 97 is 19109. The full rectangle would give 20000, far outside the tolerance.
    EXPECT_NEAR(rb->mass(), 197.0f * 97.0f, 1);  // from the collider's area
}

TEST_F(ScrewPuzzleTest, CreatedScrewSitsAtThePlaceAndIsCoveredByHigherLayers) {
    Wood* wood = Board("board3", 1 << 3, {0, 0});
    auto* holder = GameObject::CreateUI("holder");
    auto* slot = GameObject::CreateUI("slot");
    slot->transform()->SetParent(holder->transform());
    slot->transform()->set_localPosition({30, 20, 0});
    Frames(1);
    GameObject* go = wood->CreateNail(slot->transform());
    ASSERT_TRUE(go);
    // The screw becomes a sibling of the slot, not its child, yet takes the slot's place.
    EXPECT_EQ(go->transform()->parent(), holder->transform());
    EXPECT_EQ(go->transform()->position(), Vector3(30, 20, 0));
    Nail* nail = go->GetComponent<Nail>();
    EXPECT_EQ(nail->GetNailType(), 3);
    // For a board on layer 3 the covering layers are 4 to 30: its own layer is left out, and so is
    // 31.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(nail->m_CollisionLayer.Contains(i), i >= 4 && i <= 30) << i;

    Frames(1);
    EXPECT_FALSE(nail->CheckOverLap());  // its own board and nothing above
    Wood* lower = Board("board2", 1 << 2, {30, 20});
    Wood* upper = Board("board5", 1 << 5, {400, 400});
    Frames(1);
    EXPECT_FALSE(nail->CheckOverLap());  // a lower board over it does not cover it
    // The collider now spans x from -38.5 to 158.5 and so reaches the screw at 30. No frame runs
    // before the check, so the move must count at once.
    upper->transform()->set_position({60, 20, 0});
    EXPECT_TRUE(nail->CheckOverLap());
    EXPECT_EQ(log_->Count("board5", LogType::Error), 1);
    (void)lower;

    // A board on a covering layer whose own mask shares no bit with the screw's is skipped.
    upper->m_Layer = 1 << 2;
    EXPECT_FALSE(nail->CheckOverLap());
    // And a board's object that is gone no longer counts.
    upper->m_Layer = 1 << 5;
    Object::DestroyImmediate(upper->gameObject());
    EXPECT_FALSE(nail->CheckOverLap());
}

TEST_F(ScrewPuzzleTest, CreateNailNeedsATransformAndATemplate) {
    Wood* wood = Board("board", 1, {0, 0});
    EXPECT_THROW(wood->CreateNail(nullptr), std::invalid_argument);
    wood->m_NailPrefab = nullptr;
    // The transform is valid here, so only the absent template can cause the throw.
    EXPECT_THROW(wood->CreateNail(wood->transform()), std::invalid_argument);
}

}  // namespace
