/*
 * Gives engine objects their ids and their entry points for destruction and for surviving scene
 * loads. Each static call ignores null or destroyed objects; Destroy leaves the timing to the
 * engine, while DestroyImmediate runs the object's own DestroyNow.
 */
#include "vanto/core/ObjectBase.h"

#include <atomic>

#include "vanto/core/Debug.h"
#include "vanto/core/Engine.h"
#include "vanto/core/GameObject.h"

namespace vanto {

namespace {

std::atomic<int> g_nextInstanceId{1};

}  // namespace

// The id is the counter's value before the increment, starting at 1.
Object::Object(std::string name) : name_(std::move(name)), instanceId_(g_nextInstanceId.fetch_add(1)) {}

void Object::Destroy(Object* o, double delaySeconds) {
    if (IsNull(o)) return;
    if (auto* e = Engine::Current()) e->ScheduleDestroy(o, delaySeconds);
}

void Object::DestroyImmediate(Object* o) {
    if (IsNull(o)) return;
    o->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* o) {
    if (IsNull(o)) return;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    }
    if (!go) return;
    if (go->transform()->parent()) {
        // Only a root can move to the persistent scene; a child lives and dies with its root.
        if (!go->persistent())
            Debug::LogWarning("DontDestroyOnLoad only works for root objects or components on root objects.");
        return;
    }
    // Only the root is marked; persistent() looks there for its children.
    go->sceneId_ = Engine::kPersistentSceneId;
}

}  // namespace vanto
