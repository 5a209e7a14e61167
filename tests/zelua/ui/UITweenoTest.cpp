/*
 * Starts tweens, a sequence and delayed calls, lets frames pass and checks values, counts and
 * callbacks; the last test checks a list of script callback type names. The tween tests run at two
 * time scales, and running() picks the expected result where these differ. Tweens are kept in
 * Tweeno, which outlasts a test, so the fixture empties it and resets its defaults first.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/ui/Graphic.h"
#include "zelua/ui/TweenoToolExporter.h"
#include "zelua/ui/UITweeno.h"

namespace {

using namespace vanto;
using TweenoTool::UITweeno;
using zelua::ui::TweenoToolExporter;

// Every operation runs at the game's time scale of 1 and of 0: the scaled ones stand still at 0,
// the delayed call (unscaled) keeps its schedule.
class UITweenoTest : public zelua_test::EngineTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // At time scale 0 scaled tweens do not finish, and their setters capture locals of the
        // test that made them, so they have to go before new frames run.
        Tweeno::Clear();
        Tweeno::ResetDefaults();
        engine().set_timeScale(GetParam());
    }
    void TearDown() override {
        EngineTest::TearDown();
        Tweeno::ResetDefaults();
    }
    bool running() const { return GetParam() > 0; }
    // 1 s of frames after the first (which has no time step).
    void Second() { Frames(31); }
};

TEST_P(UITweenoTest, ToCallsTheSetterFromTheStart) {
    std::vector<float> f;
    Vector2 v2{};
    Vector3 v3{};
    UITweeno::To(2.0f, [&](float v) { f.push_back(v); }, 4.0f, 0.5f)->SetEase(Ease::Linear);
    UITweeno::To(Vector2{1, 1}, [&](Vector2 v) { v2 = v; }, Vector2{3, 5}, 0.5f);
    UITweeno::To(Vector3{0, 0, 1}, [&](Vector3 v) { v3 = v; }, Vector3{0, 0, 9}, 0.5f);
    Second();
    if (running()) {
        ASSERT_FALSE(f.empty());
        EXPECT_NEAR(f.front(), 2, 1e-5);  // the first step (no time yet) shows the start
        // 0.5 s is 15 of the 30 timed steps, so the tween has ended by now and left exactly its
        // end value.
        EXPECT_EQ(f.back(), 4);
        EXPECT_EQ(v2, Vector2(3, 5));
        EXPECT_EQ(v3, Vector3(0, 0, 9));
    } else {
        // Standing still still shows the start: each setter ran, with its start value only.
        ASSERT_FALSE(f.empty());
        for (float x : f) EXPECT_EQ(x, 2);
        EXPECT_EQ(v2, Vector2(1, 1));
        EXPECT_EQ(v3, Vector3(0, 0, 1));
    }
}

TEST_P(UITweenoTest, PauseAndPlayCountTheirTweens) {
    float x = 0;
    auto a = UITweeno::To(0.0f, [&](float v) { x = v; }, 1.0f, 1);
    a->SetId("fx");
    auto b = UITweeno::To(0.0f, [](float) {}, 1.0f, 1);
    b->SetId("fx")->SetTarget("panel");
    EXPECT_EQ(UITweeno::Pause("fx"), 2);
    EXPECT_EQ(UITweeno::Pause("panel"), 0);  // already paused
    Second();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(UITweeno::Play("panel", "other"), 0);
    // With two arguments, target and id must both match, which leaves only b. The last Play then
    // finds just a still paused and counts 1, though two tweens have the id.
    EXPECT_EQ(UITweeno::Play("panel", "fx"), 1);
    EXPECT_EQ(UITweeno::Play("fx"), 1);
}

TEST_P(UITweenoTest, DOFillAmount) {
    struct Case {
        float pre, endFill;
    } cases[] = {{1, 0}, {0.5f, 0.5f}};
    for (auto& c : cases) {
        auto* image = GameObject::CreateUI("bar")->AddComponent<ui::Image>();
        image->set_fillAmount(0.2f);
        int calls = 0;
        float fillAtCall = -1;
        // The callback holds a copy of the token, so once the test drops its own, alive expires
        // when the callback is destroyed.
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> alive = token;
        UITweeno::DOFillAmount(image->transform(), c.pre, 0.3f, 0.2f, [&, token] {
            ++calls;
            fillAtCall = image->fillAmount();
        });
        token.reset();
        Second();
        if (running()) {
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(fillAtCall, c.endFill);  // emptied before the callback when filled to exactly 1
            EXPECT_EQ(image->fillAmount(), c.endFill);
            EXPECT_TRUE(alive.expired());  // the callback was released
        } else {
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(image->fillAmount(), 0.2f);
        }
    }
    // Without an image on the object the call itself throws, not a later frame.
    EXPECT_THROW(UITweeno::DOFillAmount(GameObject::CreateUI("plain")->transform(), 1, 1, 0, [] {}),
                 std::invalid_argument);
}

TEST_P(UITweenoTest, ToAlpha) {
    auto* text = GameObject::CreateUI("label")->AddComponent<ui::Text>();
    text->set_color({0.2f, 0.4f, 0.6f, 0.8f});
    auto t = UITweeno::ToAlpha(text->transform(), 0.0f, 0.5f, -1);
    ASSERT_TRUE(t);
    EXPECT_EQ(text->color().a, 0.8f);  // -1: from the current alpha
    // The first frame has no time step, so eight frames are 7/30 ≈ 0.23 s, still inside the 0.5 s
    // fade.
    Frames(8);
    if (running()) {
        EXPECT_GT(text->color().a, 0);
        EXPECT_LT(text->color().a, 0.8f);
    }
    Second();
    EXPECT_EQ(text->color().a, running() ? 0 : 0.8f);
    EXPECT_EQ(text->color().r, 0.2f);
    EXPECT_EQ(text->color().b, 0.6f);

    auto* image = GameObject::CreateUI("icon")->AddComponent<ui::Image>();
    UITweeno::ToAlpha(image->transform(), 1.0f, 0.5f, 0);
    EXPECT_EQ(image->color().a, 0);  // made transparent first
    Second();
    EXPECT_EQ(image->color().a, running() ? 1 : 0);

    // Counted first because at time scale 0 the two fades above are still active; the null call
    // must add none.
    int before = Tweeno::TotalActiveTweens();
    EXPECT_EQ(UITweeno::ToAlpha(nullptr, 1, 1, -1), nullptr);
    EXPECT_EQ(log_->Count("oTran Is null", LogType::Log), 1);
    EXPECT_EQ(Tweeno::TotalActiveTweens(), before);
}

TEST_P(UITweenoTest, DelayedCallKeepsItsScheduleInUnscaledTime) {
    std::vector<int> frames;
    // 0.09 s is 2.7 steps, so the first call comes on the third. The last argument asks for three
    // calls, and the rest of the second brings no fourth.
    UITweeno::DelayedCall(0.09f, [&] { frames.push_back(frame()); }, 3);
    Second();
    // 0.09 s at 30 frames a second: in the third step after each call, whatever the time scale.
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 9}));

    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    int once = 0;
    // A count of 0 still gives one call, after which the callback is freed, even while the game's
    // time stands still.
    UITweeno::DelayedCall(0.1f, [&, token] { ++once; }, 0);
    token.reset();
    Second();
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(alive.expired());
}

TEST_P(UITweenoTest, KillTweenByTheTweensId) {
    float a = 0, b = 0;
    auto ta = UITweeno::To(0.0f, [&](float v) { a = v; }, 1.0f, 1);
    ta->SetId("group");
    UITweeno::To(0.0f, [&](float v) { b = v; }, 1.0f, 1)->SetTarget("group");
    auto other = UITweeno::To(0.0f, [](float) {}, 1.0f, 1);
    UITweeno::KillTween(nullptr, true);
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 3);
    UITweeno::KillTween(other, true);  // no id: matches nothing
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 3);
    // KillTween takes the id of the given tween and ends the tweens that have it as id or as
    // target, so the second one goes too. With true they jump to their end value, even at time
    // scale 0.
    UITweeno::KillTween(ta, true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 1);
}

TEST_P(UITweenoTest, NewSequenceIsEmptyAndRuns) {
    auto s = UITweeno::NewSequence();
    EXPECT_EQ(s->itemCount(), 0);
    int called = 0;
    // No start call is needed: the sequence runs with the frames after it is made, and 0.2 s is
    // well within the second.
    s->AppendInterval(0.2f)->AppendCallback([&] { ++called; });
    Second();
    EXPECT_EQ(called, running() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, UITweenoTest, ::testing::Values(1.0, 0.0));

TEST(TweenoToolExporter, FourteenGettersThenFourteenSetters) {
    const auto& types = TweenoToolExporter::ScriptCallbackTypes();
    ASSERT_EQ(types.size(), 28u);
    const char* order[] = {"double", "int",     "float",   "uint",       "long",  "ulong", "string",
                           "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect",  "RectOffset"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(types[i], std::string("TweenGetter<") + order[i] + ">");
        EXPECT_EQ(types[14 + i], std::string("TweenSetter<") + order[i] + ">");
    }
    // The same address both times: the list is one shared object, not a copy made for each call.
    EXPECT_EQ(&TweenoToolExporter::ScriptCallbackTypes(), &types);
}

}  // namespace
