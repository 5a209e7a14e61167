/*
 * Registers two message handlers in Awake and, after logging, hands the text of either purchase
 * result to the one stored script callback.
 */
#include "zelua/channel/IOSIAPExample.h"

#include "vanto/crypto/Crypto.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::channel {

void IOSIAPExample::Awake() {
    RegisterMessage("OnSucess", [this](const std::string& t) { OnSucess(t); });
    RegisterMessage("OnFailed", [this](const std::string& t) { OnFailed(t); });
}

void IOSIAPExample::OnSucess(const std::string& text) {
    Logger::Log("pdu****OnSucess*****" + text);
    // Runs a copy, so a script that calls SetCallBack from inside the callback does not replace
    // the function being run.
    if (GameChannel::TextCallback f = OnSucessCall) f(text);
}

void IOSIAPExample::OnFailed(const std::string& text) {
    Logger::Log("pdu****OnFailed*****" + text);
    if (GameChannel::TextCallback f = OnSucessCall) f(text);
}

std::string IOSIAPExample::GetMD5Hash(const std::string& input) {
    return vanto::crypto::Md5Hex(input);
}

}  // namespace zelua::channel
