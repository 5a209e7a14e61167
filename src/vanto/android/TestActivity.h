#pragma once
// A scriptable activity for tests and tools: methods are declared with their result type and answer,
// every call is recorded with its arguments, and inbound messages can be sent to the listener object
// from any thread, as the Java side would.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vanto/android/Activity.h"

namespace vanto::android {

class TestActivity : public Activity {
  public:
    struct CallRecord {
        std::string method;
        JavaArgs args;
        JavaType result;
    };
    // Computes a method's answer from its arguments; may throw JavaException like a Java method.
    using Handler = std::function<JavaValue(const JavaArgs& args)>;

    explicit TestActivity(std::string listenerObject = "AndroidSDKListener");

    // Declares (or replaces) a method. A call that asks for another result type finds no method, as a
    // Java signature look-up would. Throws std::invalid_argument when `answer` does not fit `result`.
    void Define(std::string method, JavaType result, JavaValue answer = {});
    void Define(std::string method, JavaType result, Handler handler);
    // A method that throws a Java exception.
    void DefineThrowing(std::string method, JavaType result, std::string javaClass, std::string message);
    void Remove(const std::string& method);

    // Records the call (also when it fails), then answers it or throws JavaException.
    JavaValue Call(const std::string& method, std::span<const JavaValue> args, JavaType result) override;

    std::vector<CallRecord> Calls() const;
    std::vector<CallRecord> CallsTo(std::string_view method) const;
    void ClearCalls();

    // A message to the listener object, delivered on the main thread at the start of the next frame.
    void Send(std::string method, std::string text) const;
    const std::string& listenerObject() const { return listener_; }

  private:
    struct Method {
        JavaType result;
        Handler handler;
    };
    std::string listener_;
    mutable std::mutex mutex_;
    std::map<std::string, Method, std::less<>> methods_;
    std::vector<CallRecord> calls_;
};

}  // namespace vanto::android
