/*
 * Runs the game frame by frame: RunFrame takes the time step, then goes through services, posted
 * tasks, fixed steps, updates, routines, late updates and destruction in a fixed order. A routine
 * suspends by leaving a Waiter with the current engine, and ResumeWaiters resumes it in the phase
 * for its kind. Behaviours sit in numbered slots that are nulled when one is buried and closed up
 * at the end of the frame; a version number tells the cached slot lists when to rebuild. Buried
 * objects and routines are kept until the next frame starts, so code still running on them can
 * finish.
 */
#include "vanto/core/Engine.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>

#include "vanto/base/Trace.h"
#include "vanto/core/Application.h"
#include "vanto/core/Debug.h"
#include "vanto/core/RoutineRoot.h"

namespace vanto {

namespace {

Engine* g_current = nullptr;
// The routine being resumed on this thread. ResumeRoutine sets and restores it; MakeWaiter reads
// it to tie a wait to its root.
thread_local RoutineRoot* t_currentRoot = nullptr;

// Fixed steps per frame are capped so that a long stall does not snowball into ever longer frames.
constexpr int kMaxFixedStepsPerFrame = 8;
// Longest step in seconds that game time takes before scaling. After a 2 s stall at time scale 1,
// time_ moves by 1/3 s while unscaledTime_ moves by the full 2 s.
constexpr double kMaximumDeltaTime = 1.0 / 3.0;
// Slack for summed floating-point steps: ten steps of 0.1 add up to slightly less than 1.0, yet a
// wait due at 1.0 must end on that frame.
constexpr double kEpsilon = 1e-9;

void LogException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    } catch (...) {
        Debug::LogException("unknown exception");
    }
}

}  // namespace

RoutineRoot* CurrentRoutineRoot() { return t_currentRoot; }
void SetCurrentRoutineRoot(RoutineRoot* root) { t_currentRoot = root; }

// The root is held weakly, so a Coroutine kept after its routine was freed simply answers false.
bool Coroutine::running() const {
    auto r = root_.lock();
    return r && !r->cancelled && !r->routine.done();
}

// ---- awaiters ----

namespace {

// Ties the wait to the routine now being resumed, through a weak reference, so a wait does not
// keep its routine alive. Throwing from await_suspend raises the error inside the waiting
// coroutine.
Engine::Waiter MakeWaiter(Engine::Waiter::Kind kind, std::coroutine_handle<> h) {
    Engine* e = Engine::Current();
    RoutineRoot* root = CurrentRoutineRoot();
    if (!e || !root) throw std::logic_error("a routine can only wait while the engine runs it");
    Engine::Waiter w{kind, root->weak_from_this(), h, 0, 0, {}};
    w.frame = e->frameCount();
    return w;
}

}  // namespace

void WaitNextFrame::await_suspend(std::coroutine_handle<> h) {
    Engine::Current()->AddWaiter(MakeWaiter(Engine::Waiter::Kind::NextFrame, h));
}

// Ends by time_, which advances by the scaled step: at a time scale of 0.5, a 2 second wait lasts
// about 4 real seconds as long as frames stay under the step cap.
void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
    auto w = MakeWaiter(Engine::Waiter::Kind::Seconds, h);
    w.due = Engine::Current()->time() + seconds;
    Engine::Current()->AddWaiter(std::move(w));
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) {
    auto w = MakeWaiter(Engine::Waiter::Kind::RealSeconds, h);
    w.due = Engine::Current()->realtimeSinceStartup() + seconds;
    Engine::Current()->AddWaiter(std::move(w));
}

void WaitFrameEnd::await_suspend(std::coroutine_handle<> h) {
    Engine::Current()->AddWaiter(MakeWaiter(Engine::Waiter::Kind::EndOfFrame, h));
}

void WaitFixedStep::await_suspend(std::coroutine_handle<> h) {
    Engine::Current()->AddWaiter(MakeWaiter(Engine::Waiter::Kind::FixedUpdate, h));
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    auto w = MakeWaiter(Engine::Waiter::Kind::Condition, h);
    w.ready = predicate;
    Engine::Current()->AddWaiter(std::move(w));
}

void WaitWhile::await_suspend(std::coroutine_handle<> h) {
    auto w = MakeWaiter(Engine::Waiter::Kind::Condition, h);
    w.ready = [p = predicate] { return !p(); };
    Engine::Current()->AddWaiter(std::move(w));
}

void OperationAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto w = MakeWaiter(Engine::Waiter::Kind::Condition, h);
    // The body does not use keep; it is captured so that the waiter carries its own copy of
    // keepAlive for as long as it polls op.
    w.ready = [op = op, keep = keepAlive] { return op->IsDone(); };
    Engine::Current()->AddWaiter(std::move(w));
}

// ---- engine ----

Engine::Engine(EngineOptions options) : clock_(std::move(options.clock)) {
    if (g_current) throw std::logic_error("an engine is already running");
    if (!clock_) clock_ = std::make_unique<VirtualClock>();
    g_current = this;
    MainThread::Adopt();
    activeScene_ = options.firstScene;
    startTime_ = clock_->Now();
    // Starting from the present makes the first frame's step cover only the time since
    // construction.
    lastNow_ = startTime_;
    // The request lives in Application, outside the engine, so one left from before would make the
    // first frame end in a quit.
    Application::ClearQuitRequest();
}

// Services shut down first, while the scene objects still exist. Roots are then destroyed from a
// copy of the list, because UnregisterObject erases from objects_. g_current is cleared last, so
// hooks that run during the teardown can still reach the engine.
Engine::~Engine() {
    for (auto& s : services_) {
        try {
            s->OnShutdown();
        } catch (...) {
        }
    }
    auto objects = objects_;
    for (auto& go : objects)
        if (!go->IsDestroyed() && !go->transform()->parent()) go->DestroyNow();
    objects_.clear();
    behaviours_.clear();
    ++behavioursVersion_;
    waiters_.clear();
    deadRoutines_.clear();
    graveyard_.clear();
    services_.clear();
    MainThread::DropPosted();
    g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

Engine& Engine::Require() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

void Engine::AddService(std::shared_ptr<EngineService> service) { services_.push_back(std::move(service)); }

void Engine::CallServices(void (EngineService::*hook)()) {
    // By index, holding each service for its call: a hook may add a service (it joins from the next
    // phase on) or shut the engine down, and copying the list every phase would allocate each frame.
    const size_t count = services_.size();
    for (size_t i = 0; i < count && i < services_.size(); ++i) {
        std::shared_ptr<EngineService> service = services_[i];
        CallHook(nullptr, "service", [&] { (service.get()->*hook)(); });
    }
}

// Exceptions thrown by game code stop here: they are logged and the frame carries on with the next
// hook. The hook's name is logged only for something that is not a std::exception.
void Engine::CallHook(Behaviour* b, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    } catch (...) {
        Debug::LogException(std::string("unknown exception in ") + hook);
    }
}

void Engine::ForEachBehaviour(uint8_t idleHook, const std::function<void(Behaviour*)>& fn) {
    // Behaviours added during the pass wait for the next one; removed ones are skipped, and so are
    // those whose hook for this phase is known to do nothing.
    HookList& list = hookLists_[idleHook == Behaviour::kIdleFixedUpdate ? 0 : idleHook == Behaviour::kIdleUpdate ? 1 : 2];
    // The list holds slot numbers and is rebuilt only when the version has moved, so a steady
    // frame does not walk all behaviours. Bury does not move the version; it nulls the slot, which
    // the loop below checks.
    if (list.version != behavioursVersion_) {
        list.places.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (behaviours_[i] && !(behaviours_[i]->idleHooks_ & idleHook)) list.places.push_back(i);
        list.version = behavioursVersion_;
    }
    for (size_t k = 0; k < list.places.size(); ++k) {
        const size_t i = list.places[k];
        if (i >= behaviours_.size()) break;
        Behaviour* b = behaviours_[i];
        // Tested again at call time, since an earlier hook in this pass may have disabled or
        // destroyed this behaviour. One that RunPendingStarts has not yet started gets no hook,
        // even if the list already holds it.
        if (!b || (b->idleHooks_ & idleHook) || !b->started_ || !b->isActiveAndEnabled()) continue;
        fn(b);
        // A hook found to do nothing leaves the phase's list at its next rebuild. The slot is read
        // again: the hook may have destroyed its own behaviour.
        if (i < behaviours_.size() && behaviours_[i] == b && (b->idleHooks_ & idleHook)) ++behavioursVersion_;
    }
}

void Engine::RunPendingStarts() {
    // Only an added behaviour, or a change of active and enabled flags (which the change count sees),
    // can give a behaviour to start.
    if (startsVersion_ == behavioursVersion_ && startsLookedAt_ == DrawChanges::count()) return;
    // Both marks are taken before the loop. A Start that adds a behaviour or changes a flag leaves
    // them out of date, so the next call scans again.
    startsVersion_ = behavioursVersion_;
    startsLookedAt_ = DrawChanges::count();
    // The size is read on each turn, so a behaviour added by a Start can still be started in this
    // same pass.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not tried again.
        b->started_ = true;
        CallHook(b, "Start", [b] { b->Start(); });
    }
}

void Engine::ResumeRoutine(const std::shared_ptr<RoutineRoot>& root, std::coroutine_handle<> h) {
    if (!root || root->cancelled || !h || h.done()) return;
    // Restored afterwards because a running routine may cause another to be resumed; the outer one
    // must find itself current again for its next wait.
    RoutineRoot* prev = t_currentRoot;
    t_currentRoot = root.get();
    h.resume();
    t_currentRoot = prev;
    // Completion is judged by the root, not by the handle just resumed. A finished root is marked
    // cancelled so that its leftover waits are dropped, leaves its owner's list, and is buried
    // instead of being freed here.
    if (root->cancelled || !root->routine.done()) return;
    if (auto err = root->routine.handle().promise().error) LogException(err);
    root->cancelled = true;
    if (Behaviour* owner = root->owner) {
        auto& list = owner->routines_;
        auto it = std::find(list.begin(), list.end(), root);
        if (it != list.end()) list.erase(it);
    }
    Bury(root);
}

void Engine::AddWaiter(Waiter w) { waiters_.push_back(std::move(w)); }

// Splits the list first and resumes afterwards, because a resumed routine that waits again appends
// to waiters_. Its new wait is first looked at in a later pass. With waits A, B and C and only B
// ready, C moves to slot 1 and the tail is erased.
void Engine::ResumeWaiters(const std::function<bool(Waiter&)>& isReady) {
    // The waiting ones are kept in place: most passes resume nothing and should not allocate for it.
    std::vector<Waiter> ready;
    size_t kept = 0;
    for (size_t i = 0; i < waiters_.size(); ++i) {
        Waiter& w = waiters_[i];
        auto root = w.root.lock();
        if (!root || root->cancelled) continue;
        bool go = false;
        try {
            go = isReady(w);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
            // A condition that throws ends its routine: the wait is dropped and the root can no
            // longer be resumed.
            root->cancelled = true;
            continue;
        }
        if (go) {
            ready.push_back(std::move(w));
        } else {
            if (kept != i) waiters_[kept] = std::move(w);
            ++kept;
        }
    }
    waiters_.erase(waiters_.begin() + static_cast<std::ptrdiff_t>(kept), waiters_.end());
    for (auto& w : ready) {
        // Locked again because a routine resumed earlier in this loop may have led to this root
        // being freed; ResumeRoutine also turns away a cancelled one.
        if (auto root = w.root.lock()) ResumeRoutine(root, w.handle);
    }
}

void Engine::RunInvocations() {
    // Over the behaviours that had invocations when the pass began; one given its first during the
    // pass waits for the next.
    if (invokers_.version != behavioursVersion_ + invokersAdded_) {
        invokers_.places.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (behaviours_[i] && !behaviours_[i]->invocations_.empty()) invokers_.places.push_back(i);
        invokers_.version = behavioursVersion_ + invokersAdded_;
    }
    for (size_t i : invokers_.places) {
        if (i >= behaviours_.size()) break;
        Behaviour* b = behaviours_[i];
        if (!b || b->IsDestroyed() || b->invocations_.empty()) continue;
        if (!b->isActiveAndEnabled()) continue;
        // Moved out so that calls scheduled by the functions go into an empty list and not the one
        // being walked. They are joined on behind the remaining ones below.
        auto due = std::move(b->invocations_);
        b->invocations_.clear();
        std::vector<Behaviour::Invocation> later;
        for (auto& inv : due) {
            if (inv.due > time_ + kEpsilon) {
                later.push_back(std::move(inv));
                continue;
            }
            auto fn = inv.fn;
            CallHook(b, "Invoke", fn);
            if (inv.rate > 0) {
                // Counted from the previous due time, so repeats do not drift: due at 1.0 with a
                // rate of 0.5 and run at 1.02, the next is due at 1.5. An overdue repeat still
                // runs only once per pass.
                inv.due += inv.rate;
                later.push_back(std::move(inv));
            }
            // Reading b after its own call destroyed it works because the graveyard holds it until
            // the next frame. Its remaining invocations are dropped.
            if (b->IsDestroyed()) break;
        }
        if (b->IsDestroyed()) continue;
        for (auto& inv : b->invocations_) later.push_back(std::move(inv));  // added by the calls
        b->invocations_ = std::move(later);
    }
}

// The first active object of that name, in registration order, gets the message; inactive ones are
// passed over as if missing. A missing target, a missing receiver or an exception is logged and
// not passed to the caller.
void Engine::DeliverMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    GameObject* target = nullptr;
    for (auto& go : objects_) {
        if (!go->IsDestroyed() && go->name() == objectName && go->activeInHierarchy()) {
            target = go.get();
            break;
        }
    }
    if (!target) {
        Debug::LogWarning("SendMessage: no object named " + objectName + " for " + method);
        return;
    }
    try {
        if (!target->SendMessage(method, text))
            Debug::LogWarning("SendMessage " + method + " has no receiver on " + objectName + "!");
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    }
}

bool Engine::RunFrame() {
    if (quitRaised_) return false;
    trace::Scope frameScope("frame", "engine");
    // Freed only now, when the hooks of the previous frame have returned.
    graveyard_.clear();
    deadRoutines_.clear();

    if (firstFrame_) {
        // Building the first scene here and not in the constructor leaves time to register scenes.
        // The flag drops before the builder runs, so a builder that throws is not run again.
        firstFrame_ = false;
        for (auto& s : scenes_)
            if (s.name == activeScene_ && s.builder) {
                activeSceneIndex_ = static_cast<int>(&s - scenes_.data());
                CallHook(nullptr, "scene", s.builder);
                break;
            }
    }

    double now = clock_->Now();
    // A clock that steps back gives a step of zero, so time never runs backwards.
    unscaledDeltaTime_ = std::max(0.0, now - lastNow_);
    lastNow_ = now;
    inFrame_ = true;
    // The cap comes before the scale, so a time scale of 2 can move game time by up to 2/3 s in
    // one frame.
    deltaTime_ = std::min(unscaledDeltaTime_, kMaximumDeltaTime) * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;

    CallServices(&EngineService::OnFrameStart);

    // 1. main-thread queue
    std::optional<trace::Scope> phase(std::in_place, "main-thread queue", "engine");
    // Made only when there is something to run: an empty queue costs a frame no allocation.
    auto tasks = MainThread::TakePosted();
    if (tasks)
        for (auto& t : *tasks) CallHook(nullptr, "task", t);

    // 2. web request completions
    phase.emplace("web completions", "engine");
    CallServices(&EngineService::OnWebPhase);

    // 3. fixed steps
    phase.emplace("fixed steps", "engine");
    // Gives new behaviours their Start before their first FixedUpdate. The call before the updates
    // does the same for those added during the fixed steps.
    RunPendingStarts();
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    // With a fixed step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the
    // next frame. A fixed step of zero or less runs none.
    while (fixedAccumulator_ + kEpsilon >= fixedDeltaTime_ && fixedDeltaTime_ > 0) {
        if (steps == kMaxFixedStepsPerFrame) {
            // The backlog is dropped, not carried over: a step of 1/3 s at 0.02 would call for 16
            // fixed steps, but 8 run and fixedTime_ stays behind.
            fixedAccumulator_ = 0;
            break;
        }
        fixedAccumulator_ -= fixedDeltaTime_;
        fixedTime_ += fixedDeltaTime_;
        ++steps;
        inFixedStep_ = true;
        ForEachBehaviour(Behaviour::kIdleFixedUpdate, [&](Behaviour* b) { CallHook(b, "FixedUpdate", [b] { b->FixedUpdate(); }); });
        inFixedStep_ = false;
        // Inside the loop, so a routine that waits for a fixed step again can resume on the next
        // step of the same frame.
        ResumeWaiters([](Waiter& w) { return w.kind == Waiter::Kind::FixedUpdate; });
    }

    // 4. frame updates
    phase.emplace("updates", "engine");
    RunPendingStarts();
    ForEachBehaviour(Behaviour::kIdleUpdate, [&](Behaviour* b) { CallHook(b, "Update", [b] { b->Update(); }); });

    // 5. routines whose wait is over
    phase.emplace("routines", "engine");
    RunInvocations();
    // Read once for the whole pass, so all waits in it are judged against the same moment.
    double realNow = realtimeSinceStartup();
    int frame = frameCount_;
    double t = time_;
    ResumeWaiters([&](Waiter& w) {
        switch (w.kind) {
            // A wait made earlier in this same frame must stay: made in the Update of frame 7 it
            // fails 7 < 7, and it passes as 7 < 8 one frame later.
            case Waiter::Kind::NextFrame: return w.frame < frame;
            case Waiter::Kind::Seconds: return w.due <= t + kEpsilon;
            case Waiter::Kind::RealSeconds: return w.due <= realNow + kEpsilon;
            case Waiter::Kind::Condition: return w.ready();
            // Fixed-step and end-of-frame waits are left for their own passes.
            default: return false;
        }
    });

    // 6. late updates
    phase.emplace("late updates", "engine");
    ForEachBehaviour(Behaviour::kIdleLateUpdate, [&](Behaviour* b) { CallHook(b, "LateUpdate", [b] { b->LateUpdate(); }); });

    // 7. end-of-frame routines
    phase.emplace("end-of-frame routines", "engine");
    ResumeWaiters([](Waiter& w) { return w.kind == Waiter::Kind::EndOfFrame; });

    // 8. deferred destruction and scene change
    phase.emplace("destruction", "engine");
    ProcessDestroyQueue();
    // Trees can go here because the frame's behaviour passes are over. Behaviours of the new scene
    // get their Start in the next frame.
    if (hasPendingScene_) PerformSceneLoad();
    // Closing the gaps renumbers the slots, so it must come after the passes that walk them.
    CompactBehaviours();
    CallServices(&EngineService::OnFrameEnd);

    phase.reset();
    inFrame_ = false;
    // 9. frame counter
    ++frameCount_;

    // A quit requested during the frame lets the frame finish first. That last frame returns
    // false, so Step does not count it.
    if (Application::quitRequested()) {
        RaiseQuit();
        return false;
    }
    return true;
}

int Engine::Step(int count) {
    int run = 0;
    for (int i = 0; i < count; ++i) {
        if (!RunFrame()) break;
        ++run;
        // Called even with no frame length to fill, because a virtual clock advances here.
        clock_->WaitNextFrame(0);
    }
    return run;
}

// Asks before each frame and once more after the last, so a condition that already holds runs no
// frame and a maxFrames of 0 still gets an answer.
bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (!RunFrame()) return done();
        clock_->WaitNextFrame(0);
    }
    return done();
}

// Limits are checked after a frame, so one frame is attempted whatever they are; a limit of zero
// or less is off. Quit wins over a limit reached in the same frame.
Engine::RunResult Engine::Run(int maxFrames, double timeoutSeconds, int fpsOverride) {
    double start = clock_->Now();
    int frames = 0;
    while (true) {
        if (!RunFrame()) return RunResult::Quit;
        ++frames;
        if (maxFrames > 0 && frames >= maxFrames) return RunResult::MaxFrames;
        if (timeoutSeconds > 0 && clock_->Now() - start >= timeoutSeconds) return RunResult::Timeout;
        // Read again each frame, so a rate changed by game code takes effect at the next wait.
        int fps = fpsOverride > 0 ? fpsOverride : Application::targetFrameRate();
        if (fps <= 0) fps = 30;  // the usual mobile default
        clock_->WaitNextFrame(1.0 / fps);
    }
}

void Engine::RaiseQuit() {
    if (quitRaised_) return;
    quitRaised_ = true;
    // Walks a copy because a hook may add behaviours. Pointers to those destroyed on the way stay
    // readable through the graveyard, and IsDestroyed skips them. Unlike focus and pause, quitting
    // also reaches inactive behaviours.
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_)) {
        if (b && b->awoken_ && !b->IsDestroyed()) CallHook(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    }
}

void Engine::SetApplicationFocus(bool focus) {
    // Changed before the hooks run, so they already read the new state; pausing keeps the same
    // order.
    Application::set_isFocused(focus);
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
        if (b && b->isActiveAndEnabled() && b->awoken_)
            CallHook(b, "OnApplicationFocus", [b, focus] { b->OnApplicationFocus(focus); });
}

void Engine::SetApplicationPause(bool pause) {
    Application::set_isPaused(pause);
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
        if (b && b->isActiveAndEnabled() && b->awoken_)
            CallHook(b, "OnApplicationPause", [b, pause] { b->OnApplicationPause(pause); });
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& s : scenes_)
        if (s.name == name) {
            // Replacing only the builder keeps the scene's place in the list, and with it its
            // index.
            s.builder = std::move(builder);
            return;
        }
    scenes_.push_back({std::move(name), std::move(builder)});
}

// Only records the request, which RunFrame carries out near the end of a frame. A second call
// before then replaces the first.
void Engine::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
    hasPendingScene_ = true;
}

const std::string& Engine::activeSceneName() const { return activeScene_; }
int Engine::activeSceneIndex() const { return activeSceneIndex_; }

int Engine::AddSceneLoadedListener(std::function<void(const std::string&, int)> fn) {
    int id = nextListenerId_++;
    sceneListeners_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::RemoveSceneLoadedListener(int id) {
    sceneListeners_.erase(std::remove_if(sceneListeners_.begin(), sceneListeners_.end(),
                                         [id](auto& p) { return p.first == id; }),
                          sceneListeners_.end());
}

void Engine::PerformSceneLoad() {
    // Cleared first, so a LoadScene called by the builder or a listener below is kept for the next
    // frame.
    hasPendingScene_ = false;
    std::string name = std::move(pendingScene_);
    for (auto& go : std::vector<std::shared_ptr<GameObject>>(objects_)) {
        if (go->IsDestroyed() || go->transform()->parent()) continue;
        // Only roots are judged: a child stays or goes with its root, whatever its own scene id.
        if (go->sceneId_ != kPersistentSceneId) go->DestroyNow();
    }
    ++activeSceneId_;
    activeScene_ = name;
    activeSceneIndex_ = 0;
    const SceneEntry* entry = nullptr;
    for (auto& s : scenes_)
        if (s.name == name) entry = &s;
    if (entry) {
        activeSceneIndex_ = static_cast<int>(entry - scenes_.data());
        if (entry->builder) CallHook(nullptr, "scene", entry->builder);
    }
    // Listeners run after the builder, so they find the new scene's objects in place.
    auto listeners = sceneListeners_;  // a listener may add or remove listeners
    for (auto& entry : listeners) CallHook(nullptr, "sceneLoaded", [&] { entry.second(name, activeSceneIndex_); });
    int level = activeSceneIndex_;
    for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
        if (b && b->isActiveAndEnabled() && b->awoken_)
            CallHook(b, "OnLevelWasLoaded", [b, level] { b->OnLevelWasLoaded(level); });
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->IsDestroyed() && !go->transform()->parent()) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& go : objects_)
        if (!go->IsDestroyed()) out.push_back(go.get());
    return out;
}

int Engine::DestroyObjectsMadeBy(int creator) {
    if (creator == 0) return 0;
    int trees = 0;
    for (auto& go : std::vector<std::shared_ptr<GameObject>>(objects_)) {
        if (go->IsDestroyed() || go->creator_ != creator) continue;
        // One of the same maker's children goes with its parent.
        Transform* parent = go->transform()->parent();
        // An object under another maker's parent is a tree of its own, and that parent stays. If A
        // and its child B are made by 3, and C by 3 sits under D by 5, the result is 2.
        if (parent && parent->gameObject()->creator_ == creator) continue;
        go->DestroyNow();
        ++trees;
    }
    return trees;
}

void Engine::RegisterObject(std::shared_ptr<GameObject> go) { objects_.push_back(std::move(go)); }

void Engine::RegisterBehaviour(Behaviour* b) {
    behaviours_.push_back(b);
    // Makes the cached slot lists rebuild and RunPendingStarts look for the newcomer.
    ++behavioursVersion_;
}

void Engine::UnregisterObject(GameObject* go) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == go) {
            // Kept here before the erase, so the list's reference is not the last one while the
            // object is still being destroyed.
            graveyard_.push_back(*it);
            objects_.erase(it);
            break;
        }
    }
}

// The queue holds weak references and does not keep the object alive. Without a delay the object
// is flagged at once but lives until the destruction phase. A delay of 2 at game time 5 is due at
// 7.
void Engine::ScheduleDestroy(Object* o, double delay) {
    if (delay <= 0) o->pendingDestroy_ = true;
    destroyQueue_.push_back({o->weak_from_this(), time_ + delay});
}

void Engine::Bury(std::shared_ptr<Object> o) {
    if (auto* b = dynamic_cast<Behaviour*>(o.get())) {
        // Nulled and not erased, because passes under way walk by slot number and a shift would
        // make them skip a behaviour.
        for (auto& slot : behaviours_)
            if (slot == b) slot = nullptr;
    }
    graveyard_.push_back(std::move(o));
}

void Engine::Bury(std::shared_ptr<RoutineRoot> r) { deadRoutines_.push_back(std::move(r)); }

void Engine::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> later;
    // Taken out because DestroyNow may schedule more. Those new entries join behind the delayed
    // ones and wait for the next frame's pass, even when due at once.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& p : queue) {
        auto o = p.obj.lock();
        if (!o || o->IsDestroyed()) continue;
        if (p.due > time_ + kEpsilon) {
            later.push_back(std::move(p));
            continue;
        }
        o->DestroyNow();
    }
    for (auto& p : destroyQueue_) later.push_back(std::move(p));
    destroyQueue_ = std::move(later);
}

void Engine::CompactBehaviours() {
    const size_t before = behaviours_.size();
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    // Slot numbers have shifted, so the cached lists must be rebuilt. With no gaps the version
    // stays, and a steady frame rebuilds nothing.
    if (behaviours_.size() != before) ++behavioursVersion_;
}

}  // namespace vanto
