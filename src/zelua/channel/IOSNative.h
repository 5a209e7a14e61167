#pragma once
// The iOS native layer as both iOS SDK front ends reach it. In a build without it every entry point does
// nothing and the queries answer the fixed values of such a build.
#include <string>

#include "zelua/channel/Callbacks.h"

namespace App::GameSDKTool::ios_native {

void submitEvent(const std::string& event);
float getIPhoneNotchScreenHeight();
std::string getBuildVersion();

// Logs the native layer's answer and hands it to the script callback.
void Answer(const char* line, const std::string& msg, const GameChannel::TextCallback& callback);

template <class Manager>
void RegisterNativeMessages(Manager* m) {
    m->RegisterMessage("OnSucess", [m](const std::string& t) { m->OnSucess(t); });
    m->RegisterMessage("OnFailed", [m](const std::string& t) { m->OnFailed(t); });
}

}  // namespace App::GameSDKTool::ios_native
