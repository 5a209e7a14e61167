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

namespace vanto::android {

// One value on the Java side: null, a string, an int, a boolean or an int array.
using JavaValue = std::variant<std::monostate, std::string, std::int32_t, bool, std::vector<std::int32_t>>;
using JavaArgs = std::vector<JavaValue>;

// The Java type of a method's result; part of the method's signature.
enum class JavaType { Void, Int, String, Bool, IntArray };

const char* JavaTypeName(JavaType type);
// The Java type a value is passed as; null passes as a String (the only nullable argument type we map).
JavaType JavaTypeOf(const JavaValue& value);
// "java.lang.String", "int", "boolean", "int[]", "void".
std::string JavaSignatureText(const std::string& method, std::span<const JavaValue> args, JavaType result);

// A failure raised by the Java side: no method of that signature, or an exception thrown by the method.
class JavaException : public std::runtime_error {
  public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
    const std::string& javaClass() const { return javaClass_; }

  private:
    std::string javaClass_;
};

class Activity {
  public:
    virtual ~Activity() = default;
    // Calls the instance method `method` whose signature takes `args` and returns `result`. Returns the
    // method's value (monostate for void and for a null result). Throws JavaException.
    virtual JavaValue Call(const std::string& method, std::span<const JavaValue> args, JavaType result) = 0;
};

// The engine's Android player: holds the current activity. Thread-safe.
class AndroidPlayer {
  public:
    // Null when there is none (the desktop default).
    static std::shared_ptr<Activity> currentActivity();
    static void set_currentActivity(std::shared_ptr<Activity> activity);
};

}  // namespace vanto::android
