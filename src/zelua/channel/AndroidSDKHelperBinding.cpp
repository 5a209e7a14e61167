/*
 * Exposes the Android activity calls to scripts as five static functions, one without a result and
 * four with typed results. Each wrapper takes an optional argument list, turns a missing one into
 * an empty list and forwards the method name unchanged. The script picks the result type by the
 * function it calls, as the template argument is fixed here.
 */
#include "zelua/channel/ClassBindings.h"

#include "vanto/script/Bind.h"
#include "zelua/channel/AndroidSDKHelper.h"
#include "zelua/channel/SdkValueConv.h"

namespace zelua::channel {

void BindAndroidSDKHelper(vanto::script::Registry& reg) {
    using GameChannel::AndroidSDKHelper;
    using GameChannel::SdkArgs;
    // Captures nothing, so the wrappers can hold their own copies after this function returns.
    auto args = [](std::optional<SdkArgs> a) { return a.value_or(SdkArgs{}); };
    reg.Class<AndroidSDKHelper>("GameChannel.AndroidSDKHelper")
        .StaticFunction("FuncCall",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            AndroidSDKHelper::FuncCall(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByInt",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            return AndroidSDKHelper::FuncCallByInt(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByString",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            return AndroidSDKHelper::FuncCallByString(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByBool",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            return AndroidSDKHelper::FuncCallByBool(m, args(a));
                        },
                        {"methodName", "args"})
        .StaticFunction("FuncCallByIntArray",
                        [args](const std::string& m, std::optional<SdkArgs> a) {
                            // Int arrays have no named helper, so the template is called directly;
                            // the optional keeps "no value" distinct from an empty array.
                            return AndroidSDKHelper::FuncCallByT<std::optional<std::vector<std::int32_t>>>(
                                m, args(a));
                        },
                        {"methodName", "args"});
}

}  // namespace zelua::channel
