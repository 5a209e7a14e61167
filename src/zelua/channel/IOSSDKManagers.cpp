/*
 * Two singletons stand in front of the iOS login, payment and event calls. Outgoing calls go to
 * the functions in `native`; results come back as OnSucess or OnFailed messages, for which Init
 * must have registered the handlers. Both handlers go through Answer, which logs the text and
 * passes it to the script function in OnCallBack.
 */
#include "zelua/channel/IOSSDKManagers.h"

#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace App::GameSDKTool {

namespace {

// The native entry points of a build without the iOS layer.
namespace native {
// The action stubs return without sending a message, so a login or payment request made here
// brings no answer to OnCallBack.
void callLogin() {}
void callLogout() {}
void callPayment(const std::string&) {}
void submitRoleInfo(const std::string&) {}
void submitEvent(const std::string&) {}
void appleLogin() {}
void facebookLogin() {}
void pay(const std::string&) {}
void paySuccess(const std::string&) {}
void handlePaymentQueue() {}
float getIPhoneNotchScreenHeight() {
    return 0.0f;
}
std::string getBuildVersion() {
    return "1&0.0.0";
}
}  // namespace native

template <class Manager>
void RegisterNativeMessages(Manager* m) {
    // The lambdas hold the raw pointer, so the manager must live as long as its handlers can be
    // called. The message names must keep this spelling, because the sender finds the handler by
    // name.
    m->RegisterMessage("OnSucess", [m](const std::string& t) { m->OnSucess(t); });
    m->RegisterMessage("OnFailed", [m](const std::string& t) { m->OnFailed(t); });
}

void Answer(const char* line, const std::string& msg, const GameChannel::TextCallback& callback) {
    Logger::Log(line + msg);
    if (callback) {
        // `callback` refers to the manager's own OnCallBack. If the script calls SetCallBack while
        // it runs, that member is overwritten; the copy keeps the running function intact.
        GameChannel::TextCallback copy = callback;
        copy(msg);
    }
}

}  // namespace

void IOSVomuSDKManager::Init() {
    RegisterNativeMessages(this);
}
void IOSVomuSDKManager::CallLogin() {
    native::callLogin();
}
void IOSVomuSDKManager::CallLogout() {
    native::callLogout();
}
void IOSVomuSDKManager::CallPayment(const std::string& payment) {
    native::callPayment(payment);
}
void IOSVomuSDKManager::SubmitRoleInfo(const std::string& role) {
    native::submitRoleInfo(role);
}
void IOSVomuSDKManager::SubmitEvent(const std::string& event) {
    native::submitEvent(event);
}
float IOSVomuSDKManager::GetIPhoneNotchScreenHeight() {
    return native::getIPhoneNotchScreenHeight();
}
std::string IOSVomuSDKManager::GetBuildVersion() {
    return native::getBuildVersion();
}
void IOSVomuSDKManager::OnSucess(const std::string& msg) {
    // The prefix goes to the log only; the callback receives `msg` as it came.
    Answer("IOSVomuSDK ****OnSucess*****", msg, OnCallBack);
}
void IOSVomuSDKManager::OnFailed(const std::string& msg) {
    Answer("IOSVomuSDK ****OnFailed*****", msg, OnCallBack);
}

void IOSSDKManager::Init() {
    RegisterNativeMessages(this);
}
void IOSSDKManager::AppleLogin() {
    native::appleLogin();
}
void IOSSDKManager::FacebookLogin() {
    native::facebookLogin();
}
void IOSSDKManager::Pay(const std::string& text) {
    native::pay(text);
}
void IOSSDKManager::PaySuccess(const std::string& text) {
    native::paySuccess(text);
}
void IOSSDKManager::HandlePaymentQueue() {
    native::handlePaymentQueue();
}
void IOSSDKManager::SubmitEvent(const std::string& text) {
    native::submitEvent(text);
}
float IOSSDKManager::GetIPhoneNotchScreenHeight() {
    return native::getIPhoneNotchScreenHeight();
}
std::string IOSSDKManager::GetBuildVersion() {
    return native::getBuildVersion();
}
void IOSSDKManager::OnSucess(const std::string& msg) {
    Answer("IOSSDK ****OnSucess*****", msg, OnCallBack);
}
void IOSSDKManager::OnFailed(const std::string& msg) {
    Answer("IOSSDK ****OnFailed*****", msg, OnCallBack);
}

}  // namespace App::GameSDKTool
