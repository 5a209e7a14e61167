#pragma once
// Passes purchase results from the platform to a script function.
#include <string>

#include "vanto/core/Object.h"
#include "zelua/channel/Callbacks.h"

namespace zelua::channel {

class IOSIAPExample : public vanto::Behaviour {
  public:
    GameChannel::TextCallback OnSucessCall;

    void SetCallBack(GameChannel::TextCallback function) { OnSucessCall = std::move(function); }
    // Both reach the same function; sent by the platform by object and method name as well.
    void OnSucess(const std::string& text);
    void OnFailed(const std::string& text);
    // 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes.
    static std::string GetMD5Hash(const std::string& input);

  protected:
    void Awake() override;
};

}  // namespace zelua::channel
