/*
 * Drives the engine frame by frame on a virtual clock and checks what ran in which frame:
 * behaviour hooks, coroutines, destruction, scene loads, messages from another thread, timed calls
 * and quitting. Most tests create objects, attach small Behaviour types that record into fields or
 * captured variables, run Frames(n) and then compare. Frames are numbered from 0, and work started
 * before the first Frames call sees frame 0. The expected frame numbers also fix the order of
 * phases inside a frame, so moving a phase in the loop shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

#include "support/EngineFixture.h"
#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"

using namespace vanto;

namespace {

// Records every hook with the frame it ran in.
struct Recorder : Behaviour {
    // Stays null until the test sets it, and Note drops what arrives before that.
    std::vector<std::string>* out = nullptr;
    std::string tag;
    // Entries read tag, hook and frame, as in "a:Start@0", so one comparison checks both order and
    // timing.
    void Note(const std::string& what) {
        if (out) out->push_back(tag + ":" + what + "@" + std::to_string(Time::frameCount()));
    }
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Host : Behaviour {};

// An operation a test completes by hand.
struct ManualOp : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

class FrameLoopTest : public zelua_test::EngineTest {
protected:
    std::vector<std::string> log;  // outlives the engine, whose teardown raises OnDestroy
};

TEST_F(FrameLoopTest, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>();
    a->out = &log;
    a->tag = "a";
    // Awake ran inside AddComponent, before `out` was set; check the rest.
    Frames(1);
    // Created between frames 0 and 1, so its Start belongs to frame 1 and comes before a's Update
    // there, although a is the older object.
    auto* b = GameObject::Create("b")->AddComponent<Recorder>();
    b->out = &log;
    b->tag = "b";
    Frames(1);
    // Each hook is a pass of its own over the behaviours: both Updates of frame 1 come before
    // either LateUpdate, and within a pass a precedes b.
    std::vector<std::string> expected = {"a:Start@0",  "a:Update@0", "a:LateUpdate@0", "b:Start@1",
                                         "a:Update@1", "b:Update@1", "a:LateUpdate@1", "b:LateUpdate@1"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrameLoopTest, RoutineResumesInTheFrameTheOperationReportsDone) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // The suspended routine keeps watching this very object, so it has to stay alive until the
    // routine has resumed.
    ManualOp op;
    int resumedAt = -1;
    // A lambda coroutine reads its captures from the lambda object, not from the coroutine frame.
    // The lambda is therefore kept in a named local that outlives the suspended routine; a
    // temporary would leave the captures dangling.
    auto routine = [&]() -> Routine {
        co_await op;
        resumedAt = Time::frameCount();
    };
    host->StartCoroutine(routine());
    Frames(3);
    EXPECT_EQ(resumedAt, -1);
    // Completing during frame 3's updates resumes the routine in frame 3's routine phase.
    struct Completer : Behaviour {
        ManualOp* op;
        int at;
        void Update() override {
            if (Time::frameCount() == at) op->done = true;
        }
    };
    auto* c = GameObject::Create("c")->AddComponent<Completer>();
    c->op = &op;
    // Frames 0 to 2 have run, so the next three are 3 to 5 and the completion falls in the middle
    // one. The routine is seen to resume in frame 4 itself, which means that waiting routines are
    // looked at after the Updates.
    c->at = 4;
    Frames(3);
    EXPECT_EQ(resumedAt, 4);
}

TEST_F(FrameLoopTest, AwaitingFinishedOperationContinuesAtOnce) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    ManualOp op;
    op.done = true;
    bool after = false;
    auto routine = [&]() -> Routine {
        co_await op;
        after = true;
    };
    host->StartCoroutine(routine());
    EXPECT_TRUE(after);  // ran synchronously inside StartCoroutine
}

// An awaited operation may finish at once only while the frame's immediate-work allowance lasts: each
// completion here costs `cost` seconds of the (virtual) frame, and a spent allowance sends the routine to
// wait for the operation like any other.
TEST_F(FrameLoopTest, ImmediateCompletionsStopWhenTheFramesAllowanceIsSpent) {
    struct QuickOp : AsyncOperation {
        VirtualClock* clock = nullptr;
        double cost = 0;
        mutable bool done = false;
        mutable int advanced = 0;
        bool IsDone() const override { return done; }
        // Gives an awaited operation the chance to finish at once. Finishing moves the virtual
        // clock by `cost`, which is what uses up the allowance. The override is const, hence the
        // mutable fields.
        void AdvanceNow() const override {
            ++advanced;
            clock->Advance(cost);
            done = true;
        }
    };
    struct Starter : Behaviour {
        std::function<void()> start;
        void Update() override {
            // The exchange empties `start` before calling it, so the routine is started once
            // although Update runs again in later frames.
            if (start) std::exchange(start, nullptr)();
        }
    };
    struct Case {
        double cost;
        int finishedInFirstFrame;
    };
    // The allowance is looked at before an operation is advanced, not after: even a cost above the
    // whole allowance lets the first one finish. At 0.003 s the second still starts with 0.003 s
    // used and the third is refused with 0.006 s used, so these counts hold only while
    // kImmediateWorkSeconds lies between those two values.
    for (const Case c : {Case{0.0, 3}, Case{0.003, 2}, Case{kImmediateWorkSeconds + 0.001, 1}}) {
        SCOPED_TRACE(c.cost);
        QuickOp ops[3];
        for (QuickOp& op : ops) op.clock = engine().virtualClock(), op.cost = c.cost;
        int passed = 0;
        std::vector<int> frames;
        auto* host = GameObject::Create("host")->AddComponent<Host>();
        auto routine = [&]() -> Routine {
            for (QuickOp& op : ops) {
                co_await op;
                ++passed;
                frames.push_back(Time::frameCount());
            }
        };
        auto* starter = GameObject::Create("starter")->AddComponent<Starter>();
        starter->start = [&] { host->StartCoroutine(routine()); };
        Frames(1);
        // After Frames(1) the counter already stands at the next frame, so the one just run is one
        // less.
        const int first = frame() - 1;
        EXPECT_EQ(passed, c.finishedInFirstFrame);
        // The operation met with the allowance spent was not advanced; finished by its owner, it is taken up
        // in the next frame's routine phase.
        if (passed < 3) EXPECT_EQ(ops[passed].advanced, 0);
        while (passed < 3) {
            // `passed` is both the number of operations taken up and the index of the one being
            // awaited. Once resumed, the routine may pass further operations in the same frame, so
            // the loop tests the count instead of running a fixed number of turns.
            ops[passed].done = true;
            Frames(1);
        }
        ASSERT_EQ(frames.size(), 3u);
        for (int i = 0; i < c.finishedInFirstFrame; ++i) EXPECT_EQ(frames[i], first);
        if (c.finishedInFirstFrame < 3) EXPECT_EQ(frames[c.finishedInFirstFrame], first + 1);
        GameObject::Destroy(host->gameObject());
        GameObject::Destroy(starter->gameObject());
        // Destroy takes effect at the end of a frame, so one more frame removes this pair before
        // the next case creates its own under the same names.
        Frames(1);
    }
}

TEST_F(FrameLoopTest, NestedRoutinesRunToCompletionAndPropagateErrors) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
    auto child = [&](int id) -> Routine {
        steps.push_back("child" + std::to_string(id) + "@" + std::to_string(Time::frameCount()));
        co_await WaitNextFrame{};
        steps.push_back("child" + std::to_string(id) + "-end@" + std::to_string(Time::frameCount()));
    };
    auto failing = [&]() -> Routine {
        co_await WaitNextFrame{};
        throw std::runtime_error("step failed");
    };
    auto parent = [&]() -> Routine {
        co_await child(1);
        steps.push_back("between@" + std::to_string(Time::frameCount()));
        co_await child(2);
        co_await failing();
        steps.push_back("never");
    };
    host->StartCoroutine(parent());
    Frames(5);
    // A child runs in the frame in which it is awaited, up to its first wait, and its parent goes
    // on in the frame in which the child ends. So child1 ends in frame 1, and "between" and the
    // start of child2 follow in that same frame. The exception from `failing` comes out of the
    // parent's await, which ends the parent before "never" and is logged once.
    std::vector<std::string> expected = {"child1@0", "child1-end@1", "between@1", "child2@1", "child2-end@2"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(log_->Count("step failed", LogType::Exception), 1);
    EXPECT_EQ(host->runningRoutineCount(), 0);
}

TEST_F(FrameLoopTest, DestroyingTheObjectEndsItsRoutines) {
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    int ticks = 0;
    struct Guard {
        bool* flag;
        // The loop below never ends, so this runs only when the suspended coroutine itself is
        // destroyed.
        ~Guard() { *flag = true; }
    };
    bool cleaned = false;
    auto routine = [&]() -> Routine {
        Guard g{&cleaned};
        while (true) {
            ++ticks;
            co_await WaitNextFrame{};
        }
    };
    host->StartCoroutine(routine());
    Frames(3);
    int before = ticks;
    Object::Destroy(go);
    Frames(3);
    // Destruction waits for the end of the frame, so one more tick after the request is allowed.
    EXPECT_LE(ticks, before + 1);
    EXPECT_TRUE(cleaned);  // the routine's locals were destroyed
}

TEST_F(FrameLoopTest, DeferredDestructionHappensAtTheEndOfTheFrame) {
    auto* go = GameObject::Create("victim");
    // Handles are used because the raw pointers dangle once the objects are gone; a handle turns
    // false instead.
    Handle<GameObject> handle(go);
    auto* child = GameObject::Create("child");
    // Only the parent is destroyed below; the child has to go with it.
    child->transform()->SetParent(go->transform());
    Handle<GameObject> childHandle(child);
    Object::Destroy(go);
    EXPECT_TRUE(handle);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);

    auto* now = GameObject::Create("now");
    Handle<GameObject> nowHandle(now);
    Object::DestroyImmediate(now);
    EXPECT_FALSE(nowHandle);
}

TEST_F(FrameLoopTest, PersistentObjectsSurviveASceneLoad) {
    int built = 0;
    engine().RegisterScene("Next", [&] {
        ++built;
        GameObject::Create("fromNext");
    });
    auto* keep = GameObject::Create("keep");
    Object::DontDestroyOnLoad(keep);
    auto* child = GameObject::Create("keepChild");
    // Only the parent is marked persistent. The child survives because it hangs below it, and the
    // path lookup further down also shows that the link between them is kept.
    child->transform()->SetParent(keep->transform());
    GameObject::Create("drop");
    std::string loaded;
    engine().AddSceneLoadedListener([&](const std::string& s, int) { loaded = s; });
    engine().LoadScene("Next");
    Frames(1);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_NE(GameObject::Find("keep/keepChild"), nullptr);
    EXPECT_EQ(GameObject::Find("drop"), nullptr);
    EXPECT_NE(GameObject::Find("fromNext"), nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loaded, "Next");
    EXPECT_EQ(engine().activeSceneName(), "Next");
}

TEST_F(FrameLoopTest, MessagePostedFromAnotherThreadArrivesAtTheStartOfTheNextFrame) {
    struct Listener : Behaviour {
        std::vector<std::string> got;
        int updatesBefore = 0;
        int updates = 0;
        void Awake() override {
            RegisterMessage("OnSdk", [this](const std::string& t) {
                got.push_back(t);
                updatesBefore = updates;
            });
        }
        void Update() override { ++updates; }
    };
    // The object's name is the address that SendMessage takes, and the registered message name
    // selects the handler.
    auto* l = GameObject::Create("AndroidSDKListener")->AddComponent<Listener>();
    Frames(2);
    std::thread t([] {
        MainThread::SendMessage("AndroidSDKListener", "OnSdk", "first");
        MainThread::SendMessage("AndroidSDKListener", "OnSdk", "second");
        // No object has this name, so the message reaches nobody and leaves one warning that names
        // the target.
        MainThread::SendMessage("Nobody", "OnSdk", "lost");
    });
    t.join();
    // After the join all three messages have been posted, yet none is delivered until a frame
    // runs.
    EXPECT_TRUE(l->got.empty());
    Frames(1);
    EXPECT_EQ(l->got, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(l->updatesBefore, 2);  // delivered before that frame's update
    EXPECT_EQ(log_->Count("Nobody", LogType::Warning), 1);
}

TEST_F(FrameLoopTest, ExceptionInAHookIsLoggedAndTheLoopGoesOn) {
    struct Thrower : Behaviour {
        int updates = 0;
        void Update() override {
            ++updates;
            throw std::runtime_error("boom in update");
        }
    };
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    // Created after the thrower, so its Update comes later in the same frame and shows that the
    // exception did not cut the pass short.
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    r->out = &log;
    r->tag = "r";
    Frames(3);
    // The failing behaviour is not switched off: it runs, and is logged, in each of the three
    // frames.
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(log_->Count("boom in update", LogType::Exception), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:Update@2"), 1);
}

TEST_F(FrameLoopTest, VirtualClockIsDeterministicForTimedWaitsAndFixedSteps) {
    auto run = [] {
        Engine e;  // a second engine is not allowed while one runs
        (void)e;
    };
    EXPECT_THROW(run(), std::logic_error);

    struct Fixed : Behaviour {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* f = GameObject::Create("f")->AddComponent<Fixed>();
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<int> resumed;
    auto routine = [&]() -> Routine {
        co_await WaitSeconds{0.1};
        resumed.push_back(Time::frameCount());
        co_await WaitFrameEnd{};
        resumed.push_back(Time::frameCount());
        co_await WaitFixedStep{};
        resumed.push_back(Time::frameCount());
    };
    host->StartCoroutine(routine());
    Frames(30);  // one second at 30 frames per second
    // 0.1 s is reached in frame 3 (3/30 s); fixed steps of 0.02 s: 29 frames of 1/30 s = 48 steps.
    EXPECT_EQ(resumed, (std::vector<int>{3, 3, 4}));
    // Frame 0 adds no time, which leaves 29/30 s = 0.967 s; 48 whole steps take 0.96 s of it and
    // the rest is too short for another.
    EXPECT_EQ(f->fixed, 48);
    EXPECT_EQ(Time::frameCount(), 30);
}

TEST_F(FrameLoopTest, InvokeRepeatingRunsOnScheduleUntilCancelled) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<int> calls;
    host->InvokeRepeating([&] { calls.push_back(Time::frameCount()); }, 1.0, 1.0);
    Frames(95);  // just over three seconds
    // The first delay and the interval are both 1.0 s, which is 30 frames, and the run covers
    // frames 0 to 94.
    EXPECT_EQ(calls, (std::vector<int>{30, 60, 90}));
    host->CancelInvoke();
    // The next call would be due in frame 120, which lies inside these frames (95 to 134), so an
    // unchanged count proves the cancelling.
    Frames(40);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(FrameLoopTest, QuitRaisesTheQuitHookAndStopsTheLoop) {
    struct Quitter : Behaviour {
        int quits = 0;
        void Update() override {
            if (Time::frameCount() == 2) Application::Quit();
        }
        void OnApplicationQuit() override { ++quits; }
    };
    auto* q = GameObject::Create("q")->AddComponent<Quitter>();
    // Step stops early: frames 0 and 1 are counted, and the one in which Quit was called is not.
    EXPECT_EQ(engine().Step(10), 2);
    EXPECT_EQ(q->quits, 1);
    EXPECT_FALSE(engine().RunFrame());
}

TEST_F(FrameLoopTest, CompareTagReadsTheObjectsTag) {
    auto* host = GameObject::Create("tagged")->AddComponent<Host>();
    EXPECT_TRUE(host->CompareTag("Untagged"));
    EXPECT_FALSE(host->CompareTag("Player"));
    host->gameObject()->set_tag("Player");
    EXPECT_TRUE(host->CompareTag("Player"));
    EXPECT_FALSE(host->CompareTag("Untagged"));
    // The comparison respects case.
    EXPECT_FALSE(host->CompareTag("player"));
}

TEST_F(FrameLoopTest, TransformPathsAndRectOffsets) {
    auto* root = GameObject::CreateUI("UIRoot");
    auto* layer = GameObject::CreateUI("LuanchLayer");
    layer->transform()->SetParent(root->transform());
    auto* leaf = GameObject::CreateUI("Leaf");
    leaf->transform()->SetParent(layer->transform());
    EXPECT_EQ(GameObject::Find("UIRoot/LuanchLayer/Leaf"), leaf);
    // A transform's Find takes a path relative to itself, so the root's own name is left out.
    EXPECT_EQ(root->transform()->Find("LuanchLayer/Leaf"), leaf->transform());
    EXPECT_EQ(root->transform()->Find("LuanchLayer/Missing"), nullptr);
    layer->SetActive(false);
    // An inactive ancestor hides its descendants from the global lookup, even though the leaf
    // itself was not switched off.
    EXPECT_EQ(GameObject::Find("UIRoot/LuanchLayer/Leaf"), nullptr);
    layer->SetActive(true);

    auto* rt = leaf->rectTransform();
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_offsetMin({0, 0});
    rt->set_offsetMax({0, 0});
    EXPECT_EQ(rt->sizeDelta(), Vector2(0, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    rt->set_sizeDelta({0, -50});
    rt->set_anchoredPosition({0, -25});
    // The figures follow from a pivot in the middle: the upper offset is -25 + (-50 * 0.5) = -50,
    // and the lower one is -25 - (-50 * 0.5) = 0.
    EXPECT_EQ(rt->offsetMax(), Vector2(0, -50));
    EXPECT_EQ(rt->offsetMin(), Vector2(0, 0));
}

}  // namespace

namespace {

TEST_F(FrameLoopTest, FocusAndPauseReachActiveBehavioursAndApplicationState) {
    struct Watcher : Behaviour {
        std::vector<std::string> got;
        void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    };
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    auto* off = GameObject::Create("off")->AddComponent<Watcher>();
    off->gameObject()->SetActive(false);
    // No frame runs in this test, so the hooks have to be called before these setters return.
    engine().SetApplicationFocus(false);
    engine().SetApplicationPause(true);
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(Application::isPaused());
    engine().SetApplicationPause(false);
    engine().SetApplicationFocus(true);
    EXPECT_EQ(w->got, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(off->got.empty());

    // Without a safe area the whole screen is safe; a set one is reported as it stands.
    Screen::SetResolution(1080, 2400);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2400}));
    Screen::set_safeArea({0, 0, 1080, 2320});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2320}));
}

}  // namespace
