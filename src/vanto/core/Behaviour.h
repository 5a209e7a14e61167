#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/core/Component.h"
#include "vanto/core/Routine.h"

namespace vanto {

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    bool isActiveAndEnabled() const;

    // Starts a routine on this behaviour and runs it at once up to its first wait.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();
    int runningRoutineCount() const;

    // Calls `fn` after `delay` seconds of scaled time, then every `rate` seconds when rate > 0.
    void InvokeRepeating(std::function<void()> fn, double delay, double rate);
    void Invoke(std::function<void()> fn, double delay) { InvokeRepeating(std::move(fn), delay, 0); }
    void CancelInvoke();

    // Messages sent to this behaviour's scene object by name (object name, method name, one text).
    void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);
    bool HandlesMessage(std::string_view method) const;

protected:
    Behaviour() = default;
    void CopyFrom(const Component& original, const CopyMap& map) override;
    // Lifecycle hooks, called by the engine on the main thread.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base per-frame hooks do nothing and tell the engine so: it passes the behaviour by in that
    // phase from then on. An override therefore does not call them.
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool focus) {}
    virtual void OnApplicationPause(bool pause) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLevelWasLoaded(int level) {}

    void OnComponentDestroyed() override;

private:
    friend class Engine;
    friend class GameObject;
    enum : uint8_t { kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4 };
    uint8_t idleHooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    std::vector<std::shared_ptr<RoutineRoot>> routines_;
    struct Invocation {
        std::function<void()> fn;
        double due;
        double rate;
    };
    std::vector<Invocation> invocations_;
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> messages_;
};

}  // namespace vanto
