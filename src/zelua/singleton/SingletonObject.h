#pragma once
// Component managers that may first be requested from any thread.
#include <condition_variable>
#include <exception>
#include <mutex>

#include "vanto/core/Engine.h"
#include "vanto/core/Object.h"
#include "zelua/singleton/TypeName.h"

namespace zelua::singleton {

template <class T>
class SingletonObject : public vanto::Behaviour {
public:
    // Double-checked creation under one lock per class. Scene objects are only ever created on the
    // main thread: a first request from another thread hands the creation to the main thread and
    // waits for it (the main thread must be running frames).
    static T* Ins() {
        if (T* t = _instance.get()) return t;
        if (vanto::MainThread::IsMainThread()) {
            std::lock_guard lock(syslock());
            if (T* t = _instance.get()) return t;
            return Create();
        }
        // Not holding the lock while waiting: the main thread may need it to run the creation.
        std::mutex doneMutex;
        std::condition_variable doneCv;
        bool done = false;
        std::exception_ptr error;
        vanto::MainThread::Post([&] {
            try {
                std::lock_guard lock(syslock());
                if (!_instance.get()) Create();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard g(doneMutex);
            done = true;
            doneCv.notify_one();
        });
        std::unique_lock wait(doneMutex);
        doneCv.wait(wait, [&] { return done; });
        if (error) std::rethrow_exception(error);
        return _instance.get();
    }

    virtual void Spawn() {}

protected:
    static inline vanto::Handle<T> _instance;

private:
    static std::mutex& syslock() {
        static std::mutex m;
        return m;
    }
    static T* Create() {
        vanto::ObjectCreator::Framework framework;  // outlives the script machine that asked first
        vanto::GameObject* go = vanto::GameObject::Create(zelua::SimpleTypeName<T>());
        T* t = go->template AddComponent<T>();
        _instance = t;
        vanto::Object::DontDestroyOnLoad(go);
        t->Spawn();
        return t;
    }
};

}  // namespace zelua::singleton
