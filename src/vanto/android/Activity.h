#pragma once
// The Android bridge stand-in: the application's activity, whose instance methods are called by name
// with Java-typed values, and the process-wide current activity (none on the desktop by default).
// Inbound messages from the Java side go through vanto::MainThread::SendMessage.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vanto/android/AndroidPlayer.h"
#include "vanto/android/JavaException.h"
#include "vanto/android/JavaValue.h"

namespace vanto::android {

class Activity {
  public:
    virtual ~Activity() = default;
    // Calls the instance method `method` whose signature takes `args` and returns `result`. Returns the
    // method's value (monostate for void and for a null result). Throws JavaException.
    virtual JavaValue Call(const std::string& method, std::span<const JavaValue> args, JavaType result) = 0;
};

}  // namespace vanto::android
