/*
 * Passes each cloud-play call to the Android layer through AndroidSDKHelper, naming the platform
 * method by a string; no state is kept here, and whatever the helper answers goes back to the
 * caller unchanged.
 */
#include "zelua/channel/CloudClickSDKManager.h"

#include "zelua/channel/AndroidSDKHelper.h"

namespace App::GameSDKTool {

using GameChannel::AndroidSDKHelper;

std::int32_t CloudClickSDKManager::CloudClickSDKUserStart(const std::string& user) {
    return AndroidSDKHelper::FuncCallByInt("CloudClickSDKUserStart", {user});
}

std::int32_t CloudClickSDKManager::CloudClickSDKIsEmulator() {
    return AndroidSDKHelper::FuncCallByInt("CloudClickSDKIsEmulator");
}

std::optional<std::string> CloudClickSDKManager::CloudClickSDKGetLocalIp() {
    return AndroidSDKHelper::FuncCallByString("CloudClickSDKGetLocalIp");
}

void CloudClickSDKManager::CloudClinkSDKStop() {
    AndroidSDKHelper::FuncCall("CloudClinkSDKStop");
}

}  // namespace App::GameSDKTool
