/*
 * Turns the SDK's named text messages into calls on the channel manager. Init must run first: it
 * registers one handler per message name, and from then on a message arrives as text, is logged,
 * is parsed where the manager wants a number or a flag, and is passed on. The listener keeps no
 * state of its own between messages. Status and progress texts that cannot be parsed fall back to
 * a default, while the two LBSDK messages throw instead.
 */
#include "zelua/channel/AndroidSDKListener.h"

#include <stdexcept>

#include "vanto/base/Text.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace GameChannel {

namespace {

// Looks the manager up anew at each call, so the listener holds no pointer to it.
ChannelManager& Manager() {
    return *ChannelManager::instance();
}

// The strict counterpart of ParseStatus: text that does not parse throws, and the error carries
// both the message name and the offending text.
std::int32_t ParseSdkInteger(const char* message, const std::string& msg) {
    auto v = vanto::text::ParseInt32(msg);
    if (!v)
        throw std::invalid_argument(std::string(message) + ": the text \"" + msg +
                                    "\" is not a decimal integer");
    return *v;
}

}  // namespace

// The fallback differs from 0, the value the callers take as success, so unreadable text counts as
// a failure.
int AndroidSDKListener::ParseStatus(const std::string& msg) {
    return vanto::text::ParseInt32(msg).value_or(-1);
}

void AndroidSDKListener::Init() {
    using Handler = void (AndroidSDKListener::*)(const std::string&);
    // A message name must match the SDK's spelling exactly, including OnCSMaterSwitchSuccess. A
    // new message needs a row here as well as its method, since a method without a row is not
    // registered. The shared Handler type is why each method takes a text, even where it has no
    // use for it.
    static constexpr std::pair<const char*, Handler> kMessages[] = {
        {"InitCallback", &AndroidSDKListener::InitCallback},
        {"DownloadGameCallback", &AndroidSDKListener::DownloadGameCallback},
        {"DownloadGameProgressValueChangeCallback",
         &AndroidSDKListener::DownloadGameProgressValueChangeCallback},
        {"InstallApkCallback", &AndroidSDKListener::InstallApkCallback},
        {"LoginCallback", &AndroidSDKListener::LoginCallback},
        {"LogoutCallback", &AndroidSDKListener::LogoutCallback},
        {"PayCallback", &AndroidSDKListener::PayCallback},
        {"OnInitBstQuickVerifyApiSDK", &AndroidSDKListener::OnInitBstQuickVerifyApiSDK},
        {"GetQuickLoginTokenCallback", &AndroidSDKListener::GetQuickLoginTokenCallback},
        {"GetQuickVerifyTokenCallback", &AndroidSDKListener::GetQuickVerifyTokenCallback},
        {"OnCSMaterSwitchSuccess", &AndroidSDKListener::OnCSMaterSwitchSuccess},
        {"OnCSMaterSwitchFail", &AndroidSDKListener::OnCSMaterSwitchFail},
        {"OnLoginSuccess", &AndroidSDKListener::OnLoginSuccess},
        {"OnLoginFail", &AndroidSDKListener::OnLoginFail},
        {"OnDoPayBySDKSuccess", &AndroidSDKListener::OnDoPayBySDKSuccess},
        {"OnDoPayBySDKFail", &AndroidSDKListener::OnDoPayBySDKFail},
        {"OnLoginOutSuccess", &AndroidSDKListener::OnLoginOutSuccess},
        {"OnLoginOutFail", &AndroidSDKListener::OnLoginOutFail},
        {"OnUserCenterSuccess", &AndroidSDKListener::OnUserCenterSuccess},
        {"OnUserCenterFail", &AndroidSDKListener::OnUserCenterFail},
        {"OnGetUserAge", &AndroidSDKListener::OnGetUserAge},
        {"OnOrderCommit", &AndroidSDKListener::OnOrderCommit},
        {"OnCheckUpdate", &AndroidSDKListener::OnCheckUpdate},
        {"OnQuitGame", &AndroidSDKListener::OnQuitGame},
        {"OnLBSDKDownloadProportionCB", &AndroidSDKListener::OnLBSDKDownloadProportionCB},
        {"OnLBSDKDownFullResCB", &AndroidSDKListener::OnLBSDKDownFullResCB},
        {"SetLogEnable", &AndroidSDKListener::SetLogEnable},
    };
    // The handler is copied into the lambda because the loop's reference ends with the iteration,
    // while the registered function is called later. It also holds this, so the listener has to
    // outlive its registrations.
    for (const auto& [name, handler] : kMessages)
        RegisterMessage(name, [this, handler = handler](const std::string& text) { (this->*handler)(text); });
}

void AndroidSDKListener::InitCallback(const std::string& msg) {
    Logger::Log("InitSDKComplete with msg : " + msg);
    Manager().OnInitSDKCompleted(msg);
}

void AndroidSDKListener::DownloadGameCallback(const std::string& msg) {
    Logger::Log("Download game with msg: " + msg);
    // "0" gives status 0 and reports true; "3" gives 3 and "abc" gives -1, and both report false.
    const int status = ParseStatus(msg);
    // Logs the parsed status beside the raw text above, so a text that failed to parse shows up as
    // -1.
    Logger::Log("Download game with;2; msg: " + vanto::text::ToText(status));
    Manager().OnDownloadGameFinished(status == 0);
}

void AndroidSDKListener::DownloadGameProgressValueChangeCallback(const std::string& msg) {
    Logger::Log("Download game progress : " + msg);
    // Unreadable progress is reported as 0 rather than skipped, so the manager still gets a call.
    Manager().OnDownloadGameProgressValueChange(vanto::text::ParseInt32(msg).value_or(0));
}

void AndroidSDKListener::InstallApkCallback(const std::string& msg) {
    Logger::Log("Install apk with msg: " + msg);
    // Uses the same rule as the download result: a status of 0 means installed, anything else
    // failed.
    Manager().OnInstallGameFinished(ParseStatus(msg) == 0);
}

// This callback and the next two end at the log; the manager hears of login, logout and payment
// through the OnLogin, OnLoginOut and OnDoPayBySDK messages.
void AndroidSDKListener::LoginCallback(const std::string& msg) {
    Logger::Log("Login with msg : " + msg);
}
void AndroidSDKListener::LogoutCallback(const std::string& msg) {
    Logger::Log("Logout with msg : " + msg);
}
void AndroidSDKListener::PayCallback(const std::string& msg) {
    Logger::Log("SDKPay complete with msg : " + msg);
}

void AndroidSDKListener::OnInitBstQuickVerifyApiSDK(const std::string& msg) {
    Logger::Log("OnInitBstQuickVerifyApiSDK");
    Manager().OnInitBstQuickVerifyApiSDK(msg);
}

void AndroidSDKListener::GetQuickLoginTokenCallback(const std::string& msg) {
    Logger::Log("GetQuickLoginTokenCallback : " + msg);
    Manager().OnGetQuickLoginToken(msg);
}

void AndroidSDKListener::GetQuickVerifyTokenCallback(const std::string& msg) {
    Logger::Log("GetQuickVerifyTokenCallback : " + msg);
    Manager().OnGetQuickVerifyToken(msg);
}

// Defines a handler that logs and forwards the text unchanged. Name serves as the log prefix, the
// listener method and the manager method, so it fits just those messages for which the manager has
// a method of the same name that accepts a text.
#define GAMECHANNEL_RELAY(Name)                             \
    void AndroidSDKListener::Name(const std::string& msg) { \
        Logger::Log(#Name ":" + msg);                       \
        Manager().Name(msg);                                \
    }

GAMECHANNEL_RELAY(OnCSMaterSwitchSuccess)
GAMECHANNEL_RELAY(OnCSMaterSwitchFail)
GAMECHANNEL_RELAY(OnLoginSuccess)
GAMECHANNEL_RELAY(OnLoginFail)
GAMECHANNEL_RELAY(OnDoPayBySDKSuccess)
GAMECHANNEL_RELAY(OnDoPayBySDKFail)
GAMECHANNEL_RELAY(OnLoginOutSuccess)
GAMECHANNEL_RELAY(OnLoginOutFail)
GAMECHANNEL_RELAY(OnUserCenterSuccess)
GAMECHANNEL_RELAY(OnUserCenterFail)
GAMECHANNEL_RELAY(OnGetUserAge)
GAMECHANNEL_RELAY(OnOrderCommit)
GAMECHANNEL_RELAY(OnCheckUpdate)

#undef GAMECHANNEL_RELAY

void AndroidSDKListener::OnQuitGame(const std::string&) {
    // The message text is ignored, and the manager's method takes no argument.
    Logger::Log("OnQuitGame:");
    Manager().OnQuitGame();
}

void AndroidSDKListener::OnLBSDKDownloadProportionCB(const std::string& msg) {
    // Parsing comes first, so bad text throws before the log line is written or the manager is
    // called.
    const std::int32_t value = ParseSdkInteger("OnLBSDKDownloadProportionCB", msg);
    Logger::Log("OnLBSDKDownloadProportionCB:" + vanto::text::ToText(value));
    Manager().OnLBSDKDownloadProportionCB(value);
}

void AndroidSDKListener::OnLBSDKDownFullResCB(const std::string& msg) {
    const std::int32_t value = ParseSdkInteger("OnLBSDKDownFullResCB", msg);
    Logger::Log("OnLBSDKDownFullResCB:" + vanto::text::ToText(value));
    Manager().OnLBSDKDownFullResCB(value);
}

void AndroidSDKListener::SetLogEnable(const std::string& msg) {
    Manager().SetLogEnable(msg == "0");
}

}  // namespace GameChannel
