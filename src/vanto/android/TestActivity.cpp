/*
 * Answers Java-style calls from a table of handlers kept by method name. Fixed answers and thrown
 * exceptions are wrapped as handlers too, so a call takes one path: record, look up, run, check
 * the result's type. One mutex guards both the table and the call record, and handlers run after
 * it is released.
 */
#include "vanto/android/TestActivity.h"

#include "vanto/core/Engine.h"

namespace vanto::android {

namespace {

// Null fits Void and the nullable types String and IntArray, but not Int or Bool. A real value
// does not fit Void, so an answer of 0 for a void method is refused.
bool Fits(const JavaValue& v, JavaType t) {
    if (std::holds_alternative<std::monostate>(v))
        return t == JavaType::Void || t == JavaType::String || t == JavaType::IntArray;
    return t != JavaType::Void && JavaTypeOf(v) == t;
}

}  // namespace

TestActivity::TestActivity(std::string listenerObject) : listener_(std::move(listenerObject)) {}

void TestActivity::Define(std::string method, JavaType result, JavaValue answer) {
    if (!Fits(answer, result))
        throw std::invalid_argument("answer of " + method + " is no " + JavaTypeName(result));
    Define(std::move(method), result, [answer = std::move(answer)](const JavaArgs&) { return answer; });
}

// Keyed by name alone: a second definition with another result type replaces the first, it does
// not overload it.
void TestActivity::Define(std::string method, JavaType result, Handler handler) {
    std::lock_guard lock(mutex_);
    methods_[std::move(method)] = Method{result, std::move(handler)};
}

void TestActivity::DefineThrowing(std::string method, JavaType result, std::string javaClass,
                                  std::string message) {
    Define(std::move(method), result,
           [javaClass = std::move(javaClass), message = std::move(message)](const JavaArgs&) -> JavaValue {
               throw JavaException(javaClass, message);
           });
}

void TestActivity::Remove(const std::string& method) {
    std::lock_guard lock(mutex_);
    methods_.erase(method);
}

JavaValue TestActivity::Call(const std::string& method, std::span<const JavaValue> args, JavaType result) {
    Handler handler;
    // The record and the handler need a list that does not depend on the caller's span.
    JavaArgs copy(args.begin(), args.end());
    {
        std::lock_guard lock(mutex_);
        // Recorded before the look-up, so calls that find no method show up in Calls() as well.
        calls_.push_back({method, copy, result});
        auto it = methods_.find(method);
        if (it == methods_.end() || it->second.result != result)
            throw JavaException("java.lang.NoSuchMethodError",
                                "no non-static method \"" + JavaSignatureText(method, args, result) + "\"");
        // Copied out, so the handler stays valid if the method is removed or redefined while it
        // runs.
        handler = it->second.handler;
    }
    // Outside the lock: a handler may send messages or declare methods.
    JavaValue value = handler(copy);
    if (!Fits(value, result))
        throw JavaException("java.lang.ClassCastException", method + " returned no " + JavaTypeName(result));
    return result == JavaType::Void ? JavaValue{} : value;
}

std::vector<TestActivity::CallRecord> TestActivity::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<TestActivity::CallRecord> TestActivity::CallsTo(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<CallRecord> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void TestActivity::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void TestActivity::Send(std::string method, std::string text) const {
    MainThread::SendMessage(listener_, std::move(method), std::move(text));
}

}  // namespace vanto::android
