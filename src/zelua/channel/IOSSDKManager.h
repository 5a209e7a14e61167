#pragma once
// Front end of the iOS store SDK (Apple and Facebook login, in-app payment). Its native layer exists
// only in iOS builds.
#include <string>

#include "zelua/channel/Callbacks.h"
#include "zelua/singleton/MonoSingleton.h"

namespace App::GameSDKTool {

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
