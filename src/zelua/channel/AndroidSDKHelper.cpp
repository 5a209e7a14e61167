/*
 * Calls a method of the current Android activity by name and turns its answer into a plain C++
 * value. A call goes through Invoke, which logs it, makes it and swallows exceptions; the typed
 * forms then pass the answer to As, which takes the value out if it has the requested type. The
 * specializations pair a Java result type with a C++ type and its default, and the named
 * FuncCallBy methods are thin wrappers over them.
 */
#include "zelua/channel/AndroidSDKHelper.h"

#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace GameChannel {

namespace {

using vanto::android::JavaType;
using vanto::android::JavaValue;

// The activity's answer; nothing when there is no activity or the call failed.
std::optional<JavaValue> Invoke(const std::string& methodName, const SdkArgs& args, JavaType result) {
    Logger::Log("FuncCall;" + methodName);
    try {
        auto activity = vanto::android::AndroidPlayer::currentActivity();
        // A missing activity is a quiet case: it leaves the call line in the log but no error
        // line.
        if (!activity) return std::nullopt;
        return activity->Call(methodName, args, result);
    } catch (const std::exception& e) {
        Logger::LogError("call sdk get exception methodName:" + methodName + " message: " + e.what());
    } catch (...) {
        Logger::LogError("call sdk get exception methodName:" + methodName + " message: unknown error");
    }
    return std::nullopt;
}

// Tests the held type before std::get, which would throw on a mismatch, so an answer of another
// type reads the same as a failed call.
template <class V>
std::optional<V> As(const std::optional<JavaValue>& v) {
    if (v && std::holds_alternative<V>(*v)) return std::get<V>(*v);
    return std::nullopt;
}

}  // namespace

void AndroidSDKHelper::FuncCall(const std::string& methodName, const SdkArgs& args) {
    Invoke(methodName, args, JavaType::Void);
}

// A failed call and a real answer of 0 look alike to the caller.
template <>
std::int32_t AndroidSDKHelper::FuncCallByT<std::int32_t>(const std::string& methodName, const SdkArgs& args) {
    return As<std::int32_t>(Invoke(methodName, args, JavaType::Int)).value_or(0);
}

template <>
bool AndroidSDKHelper::FuncCallByT<bool>(const std::string& methodName, const SdkArgs& args) {
    return As<bool>(Invoke(methodName, args, JavaType::Bool)).value_or(false);
}

template <>
std::optional<std::string> AndroidSDKHelper::FuncCallByT<std::optional<std::string>>(
    const std::string& methodName, const SdkArgs& args) {
    return As<std::string>(Invoke(methodName, args, JavaType::String));
}

template <>
std::optional<std::vector<std::int32_t>>
AndroidSDKHelper::FuncCallByT<std::optional<std::vector<std::int32_t>>>(const std::string& methodName,
                                                                        const SdkArgs& args) {
    return As<std::vector<std::int32_t>>(Invoke(methodName, args, JavaType::IntArray));
}

std::int32_t AndroidSDKHelper::FuncCallByInt(const std::string& methodName, const SdkArgs& args) {
    return FuncCallByT<std::int32_t>(methodName, args);
}

std::optional<std::string> AndroidSDKHelper::FuncCallByString(const std::string& methodName,
                                                              const SdkArgs& args) {
    return FuncCallByT<std::optional<std::string>>(methodName, args);
}

bool AndroidSDKHelper::FuncCallByBool(const std::string& methodName, const SdkArgs& args) {
    return FuncCallByT<bool>(methodName, args);
}

}  // namespace GameChannel
