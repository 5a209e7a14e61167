#pragma once
#include <map>

#include "vanto/core/Component.h"
#include "vanto/core/Handle.h"
#include "vanto/core/ObjectBase.h"

namespace vanto {

// Object.Instantiate's redirection: an object of the copied tree stands for its copy, any other for
// itself (a copy inside a dialog keeps pointing at the dialog's copy, one outside at the original).
class CopyMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? const_cast<Object*>(original) : it->second;
    }
    template <class T>
    T* operator()(T* original) const {
        return original ? dynamic_cast<T*>(Find(original)) : nullptr;
    }
    template <class T>
    Handle<T> operator()(const Handle<T>& original) const {
        return Handle<T>((*this)(original.get()));
    }

private:
    std::map<const Object*, Object*> map_;
};

// The body most CopyFrom overrides share: the listed members of `original`, which is of the same kind
// as `self`, copied over as they are (CopyMembers) or as references redirected through `map`
// (CopyMapped).
template <class T, class... Members>
void CopyMembers(T& self, const Component& original, Members... members) {
    const auto& o = static_cast<const T&>(original);
    ((self.*members = o.*members), ...);
}
template <class T, class... Members>
void CopyMapped(T& self, const Component& original, const CopyMap& map, Members... members) {
    const auto& o = static_cast<const T&>(original);
    ((self.*members = map(o.*members)), ...);
}

}  // namespace vanto
