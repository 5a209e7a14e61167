#pragma once
// Four calls into the cloud-play SDK on Android; each answers 0 (no text) when the call fails.
#include <cstdint>
#include <optional>
#include <string>

namespace App::GameSDKTool {

class CloudClickSDKManager {
  public:
    CloudClickSDKManager() = delete;
    static std::int32_t CloudClickSDKUserStart(const std::string& user);
    static std::int32_t CloudClickSDKIsEmulator();
    static std::optional<std::string> CloudClickSDKGetLocalIp();
    static void CloudClinkSDKStop();
};

}  // namespace App::GameSDKTool
