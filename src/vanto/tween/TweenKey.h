#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

namespace vanto {

class Object;

// The id or the target of a tween: nothing, a number, a text, or the identity of an object (an
// engine object or any shared object, such as another tween). Numbers compare by value, so an id of 1
// set from a script matches 1.0; objects by identity.
class TweenKey {
public:
    TweenKey() = default;
    TweenKey(std::nullptr_t) {}
    TweenKey(double n) : v_(n) {}
    TweenKey(int n) : v_(static_cast<double>(n)) {}
    TweenKey(int64_t n) : v_(static_cast<double>(n)) {}
    TweenKey(std::string s) : v_(std::move(s)) {}
    TweenKey(const char* s) : v_(std::string(s ? s : "")) {}
    TweenKey(const Object* o);
    TweenKey(const std::shared_ptr<const void>& p) : v_(std::weak_ptr<const void>(p)) {}
    template <class T>
        requires(!std::is_base_of_v<Object, T>)
    TweenKey(const std::shared_ptr<T>& p) : TweenKey(std::shared_ptr<const void>(p)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    // An engine object that has been destroyed since (its tweens are killed in safe mode).
    bool IsDestroyedObject() const;
    bool operator==(const TweenKey& o) const;

private:
    std::variant<std::monostate, double, std::string, std::weak_ptr<const void>> v_;
    std::weak_ptr<const Object> object_;
    bool isObject_ = false;
};

}  // namespace vanto
