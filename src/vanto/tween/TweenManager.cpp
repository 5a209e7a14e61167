/*
 * Keeps the registered tweens and advances them from the frame loop. Registering creates a driver
 * object if there is none, and its three update methods each call Update with their own update
 * type, so a tween moves only in the step it asks for. The list's shared pointers keep tweens
 * alive until DoKill removes them or the driver's destruction clears the list.
 */
#include "vanto/tween/TweenManager.h"

#include <algorithm>

#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "vanto/core/Object.h"
#include "vanto/tween/Tweeno.h"

namespace vanto {

namespace {

std::vector<std::shared_ptr<Tween>>& Tweens() {
    // Built on first use, so it exists however early a tween is registered.
    static std::vector<std::shared_ptr<Tween>> tweens;
    return tweens;
}

// Drives the tweens from the frame loop; its destruction (engine shutdown) clears them.
class TweenoDriver : public Behaviour {
protected:
    void Update() override {
        TweenManager::Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime());
    }
    void LateUpdate() override {
        TweenManager::Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime());
    }
    void FixedUpdate() override {
        // Both times are the same, so isIndependentUpdate_ makes no difference in the fixed step.
        TweenManager::Update(UpdateType::Fixed, Time::fixedDeltaTime(), Time::fixedDeltaTime());
    }
    void OnDestroy() override { TweenManager::ClearAll(); }
};

Handle<TweenoDriver>& Driver() {
    static Handle<TweenoDriver> driver;
    return driver;
}

void EnsureDriver() {
    // Without a current engine no driver is made; the tween is still listed, and the next
    // registration tries again.
    if (Driver() || !Engine::Current()) return;
    GameObject* go = GameObject::Create("[Tweeno]");
    Object::DontDestroyOnLoad(go);
    Driver() = go->AddComponent<TweenoDriver>();
}

}  // namespace

void TweenManager::Register(const std::shared_ptr<Tween>& t) {
    if (!t || t->registered_) return;
    t->registered_ = true;
    EnsureDriver();
    Tweens().push_back(t);
}

const std::vector<std::shared_ptr<Tween>>& TweenManager::Active() { return Tweens(); }

void TweenManager::Remove(Tween* t) {
    auto& list = Tweens();
    auto it = std::find_if(list.begin(), list.end(), [t](const auto& p) { return p.get() == t; });
    if (it != list.end()) list.erase(it);
}

void TweenManager::ClearAll() {
    auto list = std::move(Tweens());
    Tweens().clear();
    for (auto& t : list) {
        // Marked dead directly, not through DoKill, so onKill_ does not fire; pointers held
        // elsewhere stay valid but their controls do nothing.
        t->active_ = false;
        t->isPlaying_ = false;
    }
}

void TweenManager::Update(UpdateType type, double deltaTime, double unscaledDeltaTime) {
    // The copy also keeps the loop valid when a callback kills tweens and so erases them from the
    // list; the active_ test then skips those.
    auto snapshot = Tweens();  // tweens created by callbacks start with the next step
    for (auto& t : snapshot) {
        if (!t->active_ || t->parent_ || t->updateType_ != type) continue;
        if (Tweeno::useSafeMode && (t->target_.IsDestroyedObject() || t->id_.IsDestroyedObject())) {
            t->DoKill();
            continue;
        }
        t->Update((t->isIndependentUpdate_ ? unscaledDeltaTime : deltaTime) * Tweeno::timeScale);
    }
}

void TweenManager::Warn(const std::string& text) {
    if (Tweeno::logLevel != TweenLogLevel::ErrorsOnly) Debug::LogWarning("Tweeno: " + text);
}

}  // namespace vanto
