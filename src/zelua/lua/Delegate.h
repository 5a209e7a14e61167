#pragma once
// A listener of the relay as the event table holds it, whatever its callback type.
#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "vanto/script/Registry.h"

namespace zelua::lua {

using vanto::script::TypeRef;

// A listener of any callback type: what the event table holds and scripts pass around. Copies are the
// same listener, so RemoveListener finds what AddListener added.
class Delegate {
  public:
    using Args = std::vector<std::any>;
    using Key = std::pair<const void*, const void*>;

    Delegate(TypeRef type, Key key, std::function<void(Args&)> dynamic, std::shared_ptr<void> typed = nullptr,
             std::type_index typedSig = typeid(void))
        : type_(std::move(type)),
          key_(key),
          dynamic_(std::move(dynamic)),
          typed_(std::move(typed)),
          sig_(typedSig) {}

    const TypeRef& type() const { return type_; }
    const Key& key() const { return key_; }
    bool SameAs(const Delegate& o) const { return key_ == o.key_; }
    // Calls with arguments of any type; throws when their count or types do not fit.
    void DynamicInvoke(Args& args) const { dynamic_(args); }
    // The C++ callable when the listener was made from a Callback<A...>.
    template <class... A>
    const std::function<void(A...)>* Typed() const {
        return sig_ == typeid(std::function<void(A...)>)
                   ? static_cast<const std::function<void(A...)>*>(typed_.get())
                   : nullptr;
    }

  private:
    TypeRef type_;
    Key key_;
    std::function<void(Args&)> dynamic_;
    std::shared_ptr<void> typed_;
    std::type_index sig_;
};

}  // namespace zelua::lua
