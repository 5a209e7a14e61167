#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "vanto/core/ObjectBase.h"

namespace vanto {

// A weak reference that reads as null once its object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* o) {
        if (o) ptr_ = std::static_pointer_cast<T>(o->shared_from_this());
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

    T* get() const {
        auto s = ptr_.lock();
        if (!s || s->IsDestroyed()) return nullptr;
        return s.get();  // the engine keeps it alive until the end of the frame at least
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { ptr_.reset(); }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace vanto
