#pragma once
// The frame loop, time, scenes and the main-thread queue.
//
// One frame, in this order: main-thread queue (messages to named objects, posted tasks) → web request
// completions → fixed steps (0..n, each followed by the routines waiting for it) → frame updates →
// routines whose wait is over → late updates → end-of-frame routines → deferred destruction and a
// pending scene load → frame counter.
#include <atomic>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vanto/core/Clock.h"
#include "vanto/core/EngineService.h"
#include "vanto/core/MainThread.h"
#include "vanto/core/Object.h"
#include "vanto/core/RealClock.h"
#include "vanto/core/SceneManager.h"
#include "vanto/core/Time.h"
#include "vanto/core/VirtualClock.h"

namespace vanto {

class Behaviour;

struct EngineOptions {
    std::unique_ptr<Clock> clock;  // default: a virtual clock at 30 frames per second
    std::string firstScene = "Main";
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    // The running engine; making objects or routines without one is a programming error.
    static Engine& Require();

    // Runs one frame. Returns false once the application asked to quit (the quit hooks have run).
    bool RunFrame();
    // Runs `count` frames (or until quit); returns the number run.
    int Step(int count = 1);
    // Runs frames until `done` is true, quit, or `maxFrames`; returns whether `done` became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000);
    // The player's loop: frames paced by the clock until quit, `maxFrames` (0: none) or `timeoutSeconds`
    // (0: none). Frames are paced at `fpsOverride` when given, else at the application's target rate.
    enum class RunResult { Quit, MaxFrames, Timeout };
    RunResult Run(int maxFrames = 0, double timeoutSeconds = 0, int fpsOverride = 0);

    Clock& clock() { return *clock_; }
    VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }
    void AddService(std::shared_ptr<EngineService> service);
    template <class T>
    T* GetService() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Raises the focus and pause hooks on every behaviour.
    void SetApplicationFocus(bool focus);
    void SetApplicationPause(bool pause);

    // Scenes.
    using SceneBuilder = std::function<void()>;
    void RegisterScene(std::string name, SceneBuilder builder);
    // Replaces the loaded scene at the end of the current frame; persistent objects stay.
    void LoadScene(std::string name);
    const std::string& activeSceneName() const;
    int activeSceneIndex() const;
    int AddSceneLoadedListener(std::function<void(const std::string& scene, int index)> fn);
    void RemoveSceneLoadedListener(int id);

    // All live root objects (persistent ones included), in creation order.
    std::vector<GameObject*> RootObjects() const;
    std::vector<GameObject*> AllObjects() const;
    // Destroys at once every live scene object made under the ObjectCreator mark `creator` (not 0),
    // with its children; returns how many trees went.
    int DestroyObjectsMadeBy(int creator);
    template <class T>
    T* FindObjectOfType() const {
        for (auto* go : AllObjects())
            if (go->activeInHierarchy() && !go->IsPendingDestroy())
                if (auto* t = go->GetComponent<T>(); t && !t->IsPendingDestroy()) return t;
        return nullptr;
    }

    // Time.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void set_fixedDeltaTime(double s) { fixedDeltaTime_ = s; }
    double fixedTime() const { return fixedTime_; }
    double timeScale() const { return timeScale_; }
    void set_timeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
    double realtimeSinceStartup() { return clock_->Now() - startTime_; }
    // The clock's reading when the running frame began; whether a frame is running.
    double frameStartClock() const { return lastNow_; }
    bool inFrame() const { return inFrame_; }
    int frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Internal: used by the object model and the awaiters.
    struct Waiter {
        enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Condition };
        Kind kind;
        std::weak_ptr<RoutineRoot> root;
        std::coroutine_handle<> handle;
        int frame = 0;
        double due = 0;
        std::function<bool()> ready;
    };
    void AddWaiter(Waiter w);
    // A behaviour that had no invocation has one now.
    void NoteInvoker() { ++invokersAdded_; }
    void RegisterObject(std::shared_ptr<GameObject> go);
    void RegisterBehaviour(Behaviour* b);
    void ScheduleDestroy(Object* o, double delay);
    void Bury(std::shared_ptr<Object> o);
    void Bury(std::shared_ptr<RoutineRoot> r);
    void UnregisterObject(GameObject* go);
    int activeSceneId() const { return activeSceneId_; }
    static constexpr int kPersistentSceneId = -1;
    void ResumeRoutine(const std::shared_ptr<RoutineRoot>& root, std::coroutine_handle<> h);
    void DeliverMessage(const std::string& objectName, const std::string& method, const std::string& text);

private:
    void RunPendingStarts();
    // Runs one hook of every service present when the phase began.
    void CallServices(void (EngineService::*hook)());
    void ForEachBehaviour(uint8_t idleHook, const std::function<void(Behaviour*)>& fn);
    void CallHook(Behaviour* b, const char* hook, const std::function<void()>& fn);
    void ResumeWaiters(const std::function<bool(Waiter&)>& isReady);
    void RunInvocations();
    void ProcessDestroyQueue();
    void PerformSceneLoad();
    void RaiseQuit();
    void CompactBehaviours();

    std::unique_ptr<Clock> clock_;
    std::vector<std::shared_ptr<EngineService>> services_;

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    // Moves whenever the list above gains, loses or reorders members, or a member's hook turns out to
    // do nothing; the per-phase lists below are rebuilt from it then.
    uint64_t behavioursVersion_ = 0;
    // Per phase (fixed, frame, late): the places in `behaviours_` whose hook for the phase may do
    // something, so an idle frame passes over them only.
    struct HookList {
        std::vector<size_t> places;
        uint64_t version = ~uint64_t(0);
    };
    HookList hookLists_[3];
    // The places of behaviours with invocations, as of the list version plus `invokersAdded_`.
    HookList invokers_;
    uint64_t invokersAdded_ = 0;
    // The change count and list version of the last look for behaviours to start.
    uint64_t startsLookedAt_ = ~uint64_t(0), startsVersion_ = ~uint64_t(0);
    std::vector<std::shared_ptr<Object>> graveyard_;
    std::vector<std::shared_ptr<RoutineRoot>> deadRoutines_;
    struct PendingDestroy {
        std::weak_ptr<Object> obj;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Waiter> waiters_;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    int activeSceneIndex_ = 0;
    int activeSceneId_ = 1;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    std::vector<std::pair<int, std::function<void(const std::string&, int)>>> sceneListeners_;
    int nextListenerId_ = 1;

    double startTime_ = 0;
    double lastNow_ = 0;
    bool inFrame_ = false;
    double time_ = 0;
    double unscaledTime_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double fixedDeltaTime_ = 0.02;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    double timeScale_ = 1;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
    bool quitRaised_ = false;
    bool firstFrame_ = true;
};

}  // namespace vanto
