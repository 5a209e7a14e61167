#pragma once
// Device facts and small text utilities for the scripts and the resource cipher.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vanto {
class Sprite;
class WebFetch;
}  // namespace vanto

namespace App::UI {

class DeviceUtil {
  public:
    DeviceUtil() = delete;

    static std::string DeviceIdentifier();
    static std::string DeviceModel();

    // 32 lower-case hexadecimal digits of the MD5 digest of the UTF-8 bytes.
    static std::string GetMD5Hash(const std::string& key);
    static std::string GetBase64Str(const std::string& sText);
    // Throws std::invalid_argument for text that is not Base64; ill-formed UTF-8 reads as U+FFFD.
    static std::string Base64ToString(const std::string& sBase64Text);
    // Space as "+", letters, digits and the unreserved marks as they are, everything else as %xx.
    static std::string EscapeURL(const std::string& sCheckWord);
    static std::string UnEscapeURL(const std::string& sCheckWord);

    static bool IsValidIP(const std::string& ip);
    // The address itself when IsValidIP, else the first address a DNS look-up returns; throws
    // std::runtime_error when the look-up fails.
    static std::string GetHostEntry(const std::string& sAddress);

    // A sprite over the whole image of a finished request, pivot at the bottom-left corner; null when
    // the request carries no image.
    static std::shared_ptr<vanto::Sprite> GetNetWorkImage(const vanto::WebFetch* tWinfo);
    static std::optional<std::vector<std::int32_t>> GetBattery();
    static std::int32_t GetNetStatus();
    // A headless engine has no display that sleeps, so there is nothing to keep on.
    static void SetKeepScreenOn() {}
    static void ExplorerFolder(const std::string& folder);
    static bool IsNeedInput() { return false; }
    static void ChangeInputState(bool) {}
    static void WriteFile(const std::string&, const std::string&, bool) {}
    static void WriteFileByText(const std::string&, const std::string&) {}
};

}  // namespace App::UI
