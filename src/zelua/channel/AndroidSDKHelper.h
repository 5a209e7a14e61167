#pragma once
// Outbound calls to the current Android activity by method name. Never raises errors to its caller:
// a missing activity gives the default result, a failed call is logged and gives the default result.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vanto/android/Activity.h"

namespace GameChannel {

// text → String, int → int, bool → boolean, int array → int[]; an empty value passes as null.
using SdkValue = vanto::android::JavaValue;
using SdkArgs = std::vector<SdkValue>;

class AndroidSDKHelper {
  public:
    AndroidSDKHelper() = delete;

    static void FuncCall(const std::string& methodName, const SdkArgs& args = {});
    // T is one of std::int32_t (default 0), bool (false), std::optional<std::string> and
    // std::optional<std::vector<std::int32_t>> (no value).
    template <class T>
    static T FuncCallByT(const std::string& methodName, const SdkArgs& args = {});
    static std::int32_t FuncCallByInt(const std::string& methodName, const SdkArgs& args = {});
    static std::optional<std::string> FuncCallByString(const std::string& methodName,
                                                       const SdkArgs& args = {});
    static bool FuncCallByBool(const std::string& methodName, const SdkArgs& args = {});
};

template <>
std::int32_t AndroidSDKHelper::FuncCallByT<std::int32_t>(const std::string&, const SdkArgs&);
template <>
bool AndroidSDKHelper::FuncCallByT<bool>(const std::string&, const SdkArgs&);
template <>
std::optional<std::string> AndroidSDKHelper::FuncCallByT<std::optional<std::string>>(const std::string&,
                                                                                     const SdkArgs&);
template <>
std::optional<std::vector<std::int32_t>>
AndroidSDKHelper::FuncCallByT<std::optional<std::vector<std::int32_t>>>(const std::string&, const SdkArgs&);

}  // namespace GameChannel
