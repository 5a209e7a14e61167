#pragma once
// Managers that are components on a persistent scene object, created on first use under "Boot".
#include <string>

#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"
#include "zelua/singleton/TypeName.h"

namespace zelua::singleton {

template <class T>
class MonoSingleton : public vanto::Behaviour {
public:
    // Never null once it has run: finds an active component of the class in the loaded scenes, or
    // creates one on a new object named after the class, under the persistent object "Boot".
    static T* Instance() {
        if (T* t = mInstance.get()) return t;
        vanto::Engine* engine = vanto::Engine::Current();
        if (!engine) return nullptr;
        T* found = engine->FindObjectOfType<T>();
        mInstance = found;
        if (found) return found;
        // Managers stay when the script machine that first asked for one is replaced.
        vanto::ObjectCreator::Framework framework;
        vanto::GameObject* go = vanto::GameObject::Create(zelua::SimpleTypeName<T>());
        T* created = go->template AddComponent<T>();  // its creation step registers and initialises it
        mInstance = created;
        vanto::GameObject* boot = vanto::GameObject::Find("Boot");
        if (!boot) {
            boot = vanto::GameObject::Create("Boot");
            vanto::Object::DontDestroyOnLoad(boot);
        }
        go->transform()->SetParent(boot->transform());
        return mInstance.get();
    }
    // The registered instance without creating one (null when there is none).
    static T* Peek() { return mInstance.get(); }

    // Forces the instance into existence at a chosen moment; callers write Instance()->Startup().
    void Startup() {}

    void DestroySelf() {
        Dispose();
        mInstance = nullptr;
        vanto::Object::Destroy(gameObject());
    }

    virtual void Init() {}
    virtual void Dispose() {}

protected:
    void Awake() override {
        if (!mInstance) mInstance = static_cast<T*>(this);
        vanto::Object::DontDestroyOnLoad(gameObject());
        Init();
    }

    static inline vanto::Handle<T> mInstance;
};

}  // namespace zelua::singleton
