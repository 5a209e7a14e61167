#pragma once
// Front end of the iOS Vomu SDK (login, payment, role and event reports). Its native layer exists
// only in iOS builds.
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

}  // namespace App::GameSDKTool
