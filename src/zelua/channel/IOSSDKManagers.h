#pragma once
// Front ends of the two iOS SDKs. Their native layer exists only in iOS builds; elsewhere every native
// entry point does nothing and the queries answer the fixed values of a build without it.
#include <string>

#include "zelua/channel/Callbacks.h"
#include "zelua/singleton/MonoSingleton.h"

namespace App::GameSDKTool {

class IOSVomuSDKManager : public zelua::singleton::MonoSingleton<IOSVomuSDKManager> {
  public:
    GameChannel::TextCallback OnCallBack;

    void Init() override;
    void CallLogin();
    void CallLogout();
    void CallPayment(const std::string& payment);
    void SubmitRoleInfo(const std::string& role);
    void SubmitEvent(const std::string& event);
    float GetIPhoneNotchScreenHeight();
    std::string GetBuildVersion();
    void SetCallBack(GameChannel::TextCallback callback) { OnCallBack = std::move(callback); }
    // Sent by the native layer by object and method name.
    void OnSucess(const std::string& msg);
    void OnFailed(const std::string& msg);
    void Dispose() override {}
};

class IOSSDKManager : public zelua::singleton::MonoSingleton<IOSSDKManager> {
  public:
    GameChannel::TextCallback OnCallBack;

    void Init() override;
    void AppleLogin();
    void FacebookLogin();
    void Pay(const std::string& text);
    void PaySuccess(const std::string& text);
    void HandlePaymentQueue();
    void SubmitEvent(const std::string& text);
    float GetIPhoneNotchScreenHeight();
    std::string GetBuildVersion();
    void SetCallBack(GameChannel::TextCallback callback) { OnCallBack = std::move(callback); }
    void OnSucess(const std::string& msg);
    void OnFailed(const std::string& msg);
    void Dispose() override {}
};

}  // namespace App::GameSDKTool
