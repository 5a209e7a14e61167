/*
 * Gives the native entry points shared by both iOS front ends their fixed answers, and passes
 * native results on to a callback.
 */
#include "zelua/channel/IOSNative.h"

#include "zelua/log/Logger.h"

namespace App::GameSDKTool::ios_native {

void submitEvent(const std::string&) {}
float getIPhoneNotchScreenHeight() {
    return 0.0f;
}
std::string getBuildVersion() {
    return "1&0.0.0";
}

void Answer(const char* line, const std::string& msg, const GameChannel::TextCallback& callback) {
    zelua::log::Logger::Log(line + msg);
    if (callback) {
        // The callback may replace the manager's OnCallBack, which this reference points to, so a
        // copy keeps the running function alive.
        GameChannel::TextCallback copy = callback;
        copy(msg);
    }
}

}  // namespace App::GameSDKTool::ios_native
