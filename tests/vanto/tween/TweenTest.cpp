/*
 * Tests the easing functions as plain arithmetic, then running tweens in two settings. In the
 * first, time is stepped by hand, so the value at a given second can be worked out; in the second,
 * engine frames supply the time, to check time scale, destroyed targets and shutdown. Tweens and
 * defaults are global state, so both fixtures clear and reset them before a test starts. Setters
 * and callbacks capture locals or the fixture by reference, so a tween must not be stepped again
 * once those are gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"
#include "vanto/tween/ObjectTweens.h"
#include "vanto/tween/Tweeno.h"

namespace {

using namespace vanto;

// Tweens stepped by hand (UpdateType::Manual), so times are exact.
class ManualTween : public ::testing::Test {
protected:
    // The update type is set after ResetDefaults, which would otherwise put the usual one back.
    void SetUp() override {
        Tweeno::Clear();
        Tweeno::ResetDefaults();
        Tweeno::defaultUpdateType = UpdateType::Manual;
    }
    void TearDown() override {
        Tweeno::Clear();
        Tweeno::ResetDefaults();
    }
    static void Advance(float seconds, int steps = 1) {
        for (int i = 0; i < steps; ++i) Tweeno::ManualUpdate(seconds, seconds);
    }
    // The getter is read when the tween starts, not here, so x may still change in between. Both
    // lambdas hold this; TearDown clears the tweens while the fixture still exists.
    std::shared_ptr<ValueTween<float>> Value(float end, float duration) {
        return Tweeno::To<float>([this] { return x; }, [this](float v) { x = v; }, end, duration);
    }
    float x = 0;
};

TEST(Ease, NamedCurvesAtKnownPoints) {
    // The figures follow from the usual formulas at duration 1. InOutQuad at 0.75 is 1 - 2 × 0.25²
    // = 0.875; InBounce mirrors OutBounce, so at 0.5 it is 1 - 0.765625 = 0.234375; InBack dips
    // below zero before it rises.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InQuart, 0.5f, 0.0625f},  {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289f},   {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InOutSine, 0.25f, 0.14645f},
        {Ease::InExpo, 0.5f, 0.03125f},   {Ease::OutCirc, 0.5f, 0.86603f}, {Ease::InBack, 0.5f, -0.08770f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(EaseManager::Evaluate(c.ease, c.t, 1), c.expected, 1e-4) << static_cast<int>(c.ease) << " at " << c.t;
    // Every named ease runs from 0 to 1, whatever the duration.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // The cast needs the enumerators from Linear to InOutBounce to be contiguous. With a
        // duration of 2 the curve must end at time 2, which fails if time is not divided by the
        // duration.
        EXPECT_NEAR(EaseManager::Evaluate(static_cast<Ease>(e), 0, 2), 0, 1e-4) << e;
        EXPECT_NEAR(EaseManager::Evaluate(static_cast<Ease>(e), 2, 2), 1, 1e-4) << e;
    }
    // The elastic eases overshoot; an odd number of flashes ends at the end value, an even one at the start.
    EXPECT_GT(EaseManager::Evaluate(Ease::OutElastic, 0.1f, 1), 1);
    EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 1, 1, 3, 0), 1, 1e-5);
    EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 1, 1, 2, 0), 0, 1e-5);
    // Two flashes go up and then back down, so the peak is at half time.
    EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 0.5f, 1, 2, 0), 1, 1e-5);
}

TEST(Ease, CustomCurveAndStopMotion) {
    EaseCurve curve({{0, 0}, {0.5f, 1}, {1, 1}});
    // A quarter is midway between the keys at 0 and 0.5, hence 0.5. Between the last two keys,
    // both 1, the curve must stay flat.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.5f, 1e-6);
    EXPECT_NEAR(curve.Evaluate(0.75f), 1, 1e-6);
    auto stepped = SteppedEase::StopMotion(4, Ease::Linear);  // four frames a second
    // Time is rounded down to a whole frame before easing: 0.3 × 4 = 1.2 gives frame 1, or 0.25,
    // and 0.74 × 4 = 2.96 gives frame 2, or 0.5.
    EXPECT_FLOAT_EQ(stepped(0.3f, 1, 0, 0), 0.25f);
    EXPECT_FLOAT_EQ(stepped(0.74f, 1, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(stepped(1, 1, 0, 0), 1);
}

TEST_F(ManualTween, ReadsStartWhenItStartsAndCompletesOnce) {
    int completed = 0, killed = 0;
    auto t = Value(10, 1);
    t->SetEase(Ease::Linear)->SetDelay(0.5f)->OnComplete([&] { ++completed; })->OnKill([&] { ++killed; });
    x = 4;  // changed before the delay is over: the tween starts from here
    Advance(0.25f);
    EXPECT_EQ(x, 4);
    Advance(0.5f);  // 0.25 s into the tween
    // A quarter of the way from 4 to 10 is 4 + 0.25 × 6 = 5.5; a start read at creation would give
    // 2.5.
    EXPECT_NEAR(x, 5.5f, 1e-5);
    // Only 0.75 s are left, so this step overruns the end. The value stops at exactly 10, and
    // auto-kill, on by default, then retires the tween.
    Advance(1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 0);
}

TEST_F(ManualTween, LoopTypes) {
    struct Case {
        LoopType type;
        float at;  // seconds into a 2-loop tween of 0 → 10 over 1 s
        float expected;
    } cases[] = {
        {LoopType::Restart, 1.25f, 2.5f}, {LoopType::Restart, 2, 10},
        {LoopType::Yoyo, 1.25f, 7.5f},    {LoopType::Yoyo, 2, 0},
        {LoopType::Incremental, 1.25f, 12.5f}, {LoopType::Incremental, 2, 20},
    };
    for (auto& c : cases) {
        x = 0;
        int steps = 0;
        Value(10, 1)->SetEase(Ease::Linear)->SetLoops(2, c.type)->OnStepComplete([&] { ++steps; });
        // One step may cross several loop ends: 1.25 s crosses one and 2 s crosses both, and each
        // must raise its own OnStepComplete. At 1.25 s the second loop is a quarter done, giving
        // 2.5, 10 - 2.5 or 10 + 2.5 by loop type.
        Advance(c.at);
        EXPECT_NEAR(x, c.expected, 1e-4) << static_cast<int>(c.type) << " at " << c.at;
        EXPECT_EQ(steps, c.at >= 2 ? 2 : 1);
        // The callback refers to this iteration's steps, and at 1.25 s the tween is still running,
        // so it has to go before the next case.
        Tweeno::Clear();
    }
}

TEST_F(ManualTween, SequenceTimeline) {
    float a = 0, b = 0;
    std::vector<std::string> events;
    auto s = Tweeno::Sequence();
    auto ta = Tweeno::To<float>([&] { return a; }, [&](float v) { a = v; }, 1, 1);
    // The start is read when the sequence reaches this tween and a has become 1. Read while
    // building, it would be 0 and give 1.5 at half way instead of 2.
    auto tb = Tweeno::To<float>([&] { return a; }, [&](float v) { b = v; }, 3, 1);  // starts from a
    ta->SetEase(Ease::Linear);
    tb->SetEase(Ease::Linear);
    // Join starts together with the tween appended last, and InsertCallback takes an absolute
    // time, so the order of calls here is not the order of firing.
    s->AppendCallback([&] { events.push_back("start"); })
        ->Append(ta)
        ->Append(tb)
        ->Join(Tweeno::To<float>([] { return 0.0f; }, [&](float) {}, 1, 0.5f))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { events.push_back("end"); })
        ->InsertCallback(0.5f, [&] { events.push_back("half"); });
    // Two tweens of 1 s and the 0.5 s interval make 2.5; the joined tween ends at 1.5, within tb,
    // and callbacks take no time.
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 1);  // nested tweens are driven by the sequence
    Advance(0.6f);
    EXPECT_NEAR(a, 0.6f, 1e-5);
    EXPECT_EQ(b, 0);  // not reached yet
    EXPECT_EQ(events, (std::vector<std::string>{"start", "half"}));
    Advance(0.9f);  // 1.5: tb half way from a's end value 1 to 3
    EXPECT_NEAR(b, 2, 1e-5);
    Advance(0.9f);  // 2.4: in the interval
    EXPECT_EQ(b, 3);
    EXPECT_EQ(events.size(), 2u);
    Advance(0.2f);
    EXPECT_EQ(events.back(), "end");
    EXPECT_FALSE(s->IsActive());
}

TEST_F(ManualTween, SequenceLoopsReplayCallbacksAndChildren) {
    int calls = 0;
    auto s = Tweeno::Sequence();
    auto child = Value(1, 1);
    child->SetEase(Ease::Linear);
    s->AppendCallback([&] { ++calls; })->Append(child)->SetLoops(3);
    Advance(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-5);
    Advance(1);  // 1.5: second loop, the child replays from its start
    // The child keeps the start of 0 from its first loop. Reading x again at the loop change would
    // find 1 and leave nothing to animate.
    EXPECT_NEAR(x, 0.5f, 1e-5);
    EXPECT_EQ(calls, 2);
    // This runs far past the end at 3 s: the third loop's callback still fires, and no fourth
    // follows.
    Advance(5);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(calls, 3);
}

TEST_F(ManualTween, KillByIdWithAndWithoutComplete) {
    float y = 0;
    int completed = 0;
    Value(10, 1)->SetId("a")->OnComplete([&] { ++completed; });
    Tweeno::To<float>([&] { return y; }, [&](float v) { y = v; }, 10, 1)->SetId("b");
    Value(5, 1)->SetLoops(-1)->SetId("a");  // an endless tween cannot complete: it is only killed
    Advance(0.5f);
    float yBefore = y;
    EXPECT_EQ(Tweeno::Kill("b"), 1);
    // The count covers each tween killed, including the endless one that could not be completed.
    EXPECT_EQ(Tweeno::Kill("a", true), 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 0);
    EXPECT_EQ(y, yBefore);
    EXPECT_EQ(Tweeno::Kill("a"), 0);
    EXPECT_EQ(Tweeno::Kill(TweenKey{}), 0);
}

TEST_F(ManualTween, PausePlayRestartAndBackwards) {
    auto t = Value(10, 1);
    // Without auto-kill the tween survives its completion, so it can be played backwards and
    // restarted below.
    t->SetEase(Ease::Linear)->SetAutoKill(false)->SetId(7);
    Advance(0.5f);
    // The id was set as an int and is looked up as a double; numeric ids must match by value.
    EXPECT_EQ(Tweeno::Pause(7.0), 1);
    EXPECT_EQ(Tweeno::Pause(7), 0);  // already paused
    Advance(0.3f);
    EXPECT_NEAR(x, 5, 1e-5);
    EXPECT_EQ(Tweeno::Play(7), 1);
    Advance(0.7f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(x, 10);
    EXPECT_EQ(Tweeno::Play(7), 0);  // complete: nothing to play
    t->PlayBackwards();
    Advance(0.25f);
    // Backward play starts from the end at 1 s, not from the 1.2 s that were stepped, so 0.25 s
    // back gives 7.5.
    EXPECT_NEAR(x, 7.5f, 1e-5);
    t->Restart();
    // Restart writes the start value at once, without waiting for a step, and turns the direction
    // forward again.
    EXPECT_EQ(x, 0);
    Advance(0.1f);
    EXPECT_NEAR(x, 1, 1e-5);
}

TEST_F(ManualTween, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    vanto::LogCapture log;
    auto t = Value(1, 1);
    // The exception must not escape the update, or it would end the test before its checks.
    t->OnUpdate([] { throw std::runtime_error("boom"); });
    Advance(2);
    EXPECT_EQ(x, 1);
    EXPECT_GE(log.Count("boom", LogType::Exception), 1);
}

// ---- driven by the engine ----

class EngineTween : public zelua_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweeno::Clear();
        Tweeno::ResetDefaults();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Tweeno::ResetDefaults();
    }
};

TEST_F(EngineTween, UnscaledTweensRunWhileTimeScaleIsZero) {
    float scaled = 0, unscaled = 0;
    int fired = 0;
    Tweeno::To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f);
    Tweeno::To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.5f)->SetUpdate(true);
    // A delayed call ignores the time scale by default, unlike the plain tween above.
    Tweeno::DelayedCall(0.1f, [&] { ++fired; });
    engine().set_timeScale(0);
    Frames(31);  // one second of unscaled time (the first frame has no step)
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTween, ObjectTweensFollowTheirTargetAndStopWithIt) {
    auto* go = GameObject::Create("mover");
    ObjectTweens::TweenLocalMove(go->transform(), {3, 0, 0}, 0.1f)->SetEase(Ease::Linear);
    // Even if the first frame has no step, four steps of 1/30 s make 0.133 s, enough for the 0.1 s
    // tween.
    Frames(5);
    EXPECT_NEAR(go->transform()->localPosition().x, 3, 1e-5);
    auto* other = GameObject::Create("other");
    ObjectTweens::TweenScale(other->transform(), 2.0f, 1);
    EXPECT_EQ(ObjectTweens::PauseTweens(other->transform()), 1);
    // The tween is paused, so it cannot end by running out; only the loss of its target can remove
    // it.
    Object::DestroyImmediate(other);
    Frames(1);  // the tween of a destroyed object is killed before it steps
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 0);
}

TEST_F(EngineTween, EngineShutdownClearsTweensWithoutCallbacks) {
    int killed = 0;
    Tweeno::DelayedCall(10, [] {})->OnKill([&] { ++killed; });
    Frames(1);
    engine_.reset();
    EXPECT_EQ(Tweeno::TotalActiveTweens(), 0);
    // An ordinary kill raises OnKill, but shutdown must drop tweens silently.
    EXPECT_EQ(killed, 0);
    // Puts an engine back so that the fixture's TearDown has one to work with.
    engine_ = std::make_unique<Engine>();
}

}  // namespace
