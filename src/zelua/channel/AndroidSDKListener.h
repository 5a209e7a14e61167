#pragma once
// Receives the SDK's messages, addressed to the scene object "AndroidSDKListener", and routes each to
// the channel manager on the main thread.
#include <string>

#include "zelua/singleton/MonoSingleton.h"

namespace GameChannel {

class AndroidSDKListener : public zelua::singleton::MonoSingleton<AndroidSDKListener> {
  public:
    static constexpr const char* kObjectName = "AndroidSDKListener";

    void Init() override;

    // One per message; each writes its log line, then acts.
    void InitCallback(const std::string& msg);
    void DownloadGameCallback(const std::string& msg);
    void DownloadGameProgressValueChangeCallback(const std::string& msg);
    void InstallApkCallback(const std::string& msg);
    void LoginCallback(const std::string& msg);
    void LogoutCallback(const std::string& msg);
    void PayCallback(const std::string& msg);
    void OnInitBstQuickVerifyApiSDK(const std::string& msg);
    void GetQuickLoginTokenCallback(const std::string& msg);
    void GetQuickVerifyTokenCallback(const std::string& msg);
    void OnCSMaterSwitchSuccess(const std::string& msg);
    void OnCSMaterSwitchFail(const std::string& msg);
    void OnLoginSuccess(const std::string& msg);
    void OnLoginFail(const std::string& msg);
    void OnDoPayBySDKSuccess(const std::string& msg);
    void OnDoPayBySDKFail(const std::string& msg);
    void OnLoginOutSuccess(const std::string& msg);
    void OnLoginOutFail(const std::string& msg);
    void OnUserCenterSuccess(const std::string& msg);
    void OnUserCenterFail(const std::string& msg);
    void OnGetUserAge(const std::string& msg);
    void OnOrderCommit(const std::string& msg);
    // Throws std::invalid_argument when the text is not a decimal integer (the message is dropped).
    void OnCheckUpdate(const std::string& msg);
    void OnQuitGame(const std::string& msg);
    // The Lebian SDK sends its integer as decimal text; other text throws std::invalid_argument.
    void OnLBSDKDownloadProportionCB(const std::string& msg);
    void OnLBSDKDownFullResCB(const std::string& msg);
    void SetLogEnable(const std::string& msg);

    // A status text: a decimal integer, or -1 when it is not one.
    static int ParseStatus(const std::string& msg);
};

}  // namespace GameChannel
