#pragma once
// Plain-object managers with one instance per class.
#include <memory>

namespace zelua::singleton {

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* instance() {
        if (!m_instance) {
            m_instance = std::make_shared<T>();
            m_instance->Init();
        }
        return m_instance.get();
    }
    // Shared ownership for holders that must outlive a Release().
    static std::shared_ptr<T> instancePtr() {
        instance();
        return m_instance;
    }
    static bool HasInstance() { return m_instance != nullptr; }

    // Drops the instance without calling Dispose(); the next access creates a new one.
    static void Release() {
        if (m_instance) m_instance.reset();
    }

    virtual void Init() {}
    virtual void Dispose() {}

protected:
    static inline std::shared_ptr<T> m_instance;
};

}  // namespace zelua::singleton
