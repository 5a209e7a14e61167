/*
 * Forwards login, payment and event requests to the native layer and returns its answers through
 * one callback. Requests go to the entry points below or to the shared ios_native ones; answers
 * arrive at OnSucess or OnFailed, and both lead to OnCallBack.
 */
#include "zelua/channel/IOSSDKManager.h"

#include "zelua/channel/IOSNative.h"

namespace App::GameSDKTool {

namespace {
// The entry points only this SDK has.
namespace native {
void appleLogin() {}
void facebookLogin() {}
void pay(const std::string&) {}
void paySuccess(const std::string&) {}
void handlePaymentQueue() {}
}  // namespace native
}  // namespace

// Registers handlers for both answer messages; they hold a plain pointer to this manager, so it
// must outlive them.
void IOSSDKManager::Init() {
    ios_native::RegisterNativeMessages(this);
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
    ios_native::submitEvent(text);
}
float IOSSDKManager::GetIPhoneNotchScreenHeight() {
    return ios_native::getIPhoneNotchScreenHeight();
}
std::string IOSSDKManager::GetBuildVersion() {
    return ios_native::getBuildVersion();
}
// Success and failure call the same callback with msg unchanged, so the receiver must tell the
// outcome from the text.
void IOSSDKManager::OnSucess(const std::string& msg) {
    ios_native::Answer("IOSSDK ****OnSucess*****", msg, OnCallBack);
}
void IOSSDKManager::OnFailed(const std::string& msg) {
    ios_native::Answer("IOSSDK ****OnFailed*****", msg, OnCallBack);
}

}  // namespace App::GameSDKTool
