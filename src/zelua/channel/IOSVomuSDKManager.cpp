/*
 * Forwards login, logout, payment and role requests to the native entry points below, and event
 * reports and queries to the shared ios_native functions. Answers come back as OnSucess or
 * OnFailed messages, which Init registers and which both end in OnCallBack.
 */
#include "zelua/channel/IOSVomuSDKManager.h"

#include "zelua/channel/IOSNative.h"

namespace App::GameSDKTool {

namespace {
// The entry points only this SDK has.
namespace native {
void callLogin() {}
void callLogout() {}
void callPayment(const std::string&) {}
void submitRoleInfo(const std::string&) {}
}  // namespace native
}  // namespace

// Until this has run, no handler is registered here for the two answer messages.
void IOSVomuSDKManager::Init() {
    ios_native::RegisterNativeMessages(this);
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
    ios_native::submitEvent(event);
}
float IOSVomuSDKManager::GetIPhoneNotchScreenHeight() {
    return ios_native::getIPhoneNotchScreenHeight();
}
std::string IOSVomuSDKManager::GetBuildVersion() {
    return ios_native::getBuildVersion();
}
// Only the logged prefix differs from OnFailed; the callback gets msg alone, without a flag for
// the outcome.
void IOSVomuSDKManager::OnSucess(const std::string& msg) {
    ios_native::Answer("IOSVomuSDK ****OnSucess*****", msg, OnCallBack);
}
void IOSVomuSDKManager::OnFailed(const std::string& msg) {
    ios_native::Answer("IOSVomuSDK ****OnFailed*****", msg, OnCallBack);
}

}  // namespace App::GameSDKTool
