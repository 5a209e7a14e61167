#pragma once
// How the engine and the framework hand back a failure the caller is expected to handle: the value, or
// the reason it could not be had, in words fit for a log line.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace vanto {

// The failing side of a Result; converts to a Result of any type.
struct Failure {
    std::string reason;
};

inline Failure Fail(std::string reason) { return Failure{std::move(reason)}; }

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : reason_(std::move(failure.reason)) {
        if (reason_.empty()) reason_ = "unknown error";  // a failure always says something
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    const std::string& reason() const { return reason_; }

    // Taking the value of a failure is a programming error; it throws with the reason rather than
    // reading nothing.
    T& value() & { return check(), *value_; }
    const T& value() const& { return check(), *value_; }
    T&& value() && { return check(), std::move(*value_); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The value, or `fallback` on failure.
    T value_or(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

  private:
    void check() const {
        if (!value_) throw std::logic_error("the value of a failed result was used: " + reason_);
    }

    std::optional<T> value_;
    std::string reason_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {
        if (reason_.empty()) reason_ = "unknown error";
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }

  private:
    bool failed_ = false;
    std::string reason_;
};

using Status = Result<void>;

}  // namespace vanto
