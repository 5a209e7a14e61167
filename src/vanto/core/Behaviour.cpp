#include "vanto/core/Behaviour.h"

#include <algorithm>
#include <stdexcept>

#include "vanto/core/Debug.h"
#include "vanto/core/Engine.h"
#include "vanto/core/GameObject.h"
#include "vanto/core/RoutineRoot.h"

namespace vanto {

void Behaviour::set_enabled(bool e) {
    if (enabled_ == e) return;
    DrawChanges::Note();
    enabled_ = e;
    if (!awoken_ || IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) return;
    Engine* engine = Engine::Current();
    if (e) {
        enableCalled_ = true;
        if (engine) OnEnable();
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Behaviour::CopyFrom(const Component& original, const CopyMap&) {
    // Set before the copy wakes, so no enable hook runs for a disabled original.
    enabled_ = static_cast<const Behaviour&>(original).enabled_;
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject() && gameObject()->activeInHierarchy();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!routine.valid() || IsDestroyed()) return {};
    Engine& engine = Engine::Require();
    auto root = std::make_shared<RoutineRoot>();
    root->routine = std::move(routine);
    root->owner = this;
    routines_.push_back(root);
    engine.ResumeRoutine(root, root->routine.handle());
    return Coroutine(root);
}

void Behaviour::StopCoroutine(const Coroutine& c) {
    auto root = c.root_.lock();
    if (!root || root->owner != this) return;
    root->cancelled = true;
    auto it = std::find(routines_.begin(), routines_.end(), root);
    if (it != routines_.end()) routines_.erase(it);
    if (auto* e = Engine::Current()) e->Bury(root);
}

void Behaviour::StopAllCoroutines() {
    auto roots = std::move(routines_);
    routines_.clear();
    Engine* e = Engine::Current();
    for (auto& r : roots) {
        r->cancelled = true;
        if (e) e->Bury(r);
    }
}

int Behaviour::runningRoutineCount() const { return static_cast<int>(routines_.size()); }

void Behaviour::InvokeRepeating(std::function<void()> fn, double delay, double rate) {
    if (invocations_.empty())
        if (Engine* e = Engine::Current()) e->NoteInvoker();
    invocations_.push_back({std::move(fn), Time::time() + delay, rate});
}

void Behaviour::CancelInvoke() { invocations_.clear(); }

void Behaviour::RegisterMessage(std::string method, std::function<void(const std::string&)> handler) {
    messages_[std::move(method)] = std::move(handler);
}

bool Behaviour::HandlesMessage(std::string_view method) const { return messages_.find(method) != messages_.end(); }

void Behaviour::OnComponentDestroyed() {
    auto guard = [&](const char* hook, auto&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        } catch (...) {
            Debug::LogException(std::string("unknown exception in ") + hook);
        }
    };
    if (enableCalled_) {
        enableCalled_ = false;
        guard("OnDisable", [&] { OnDisable(); });
    }
    if (awoken_) guard("OnDestroy", [&] { OnDestroy(); });
    StopAllCoroutines();
    invocations_.clear();
    messages_.clear();
}

}  // namespace vanto
