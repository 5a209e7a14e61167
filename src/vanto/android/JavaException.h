#pragma once
#include <stdexcept>
#include <string>

namespace vanto::android {

// A failure raised by the Java side: no method of that signature, or an exception thrown by the method.
class JavaException : public std::runtime_error {
  public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
    const std::string& javaClass() const { return javaClass_; }

  private:
    std::string javaClass_;
};

}  // namespace vanto::android
